// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/appstate.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace rfpro {

QString gAppPath;
QString gSharePath;
int gTwipsPerPixelX = 15;
bool gNeedReload = false;

QString HelpFilePath()
{
    const QString name = QString::fromUtf16(kHelpFile);
    // Without a share folder, or when the application folder holds its own guide, the guide comes
    // from the application folder.
    if (gSharePath.isEmpty() || QFileInfo(gAppPath + name).isFile())
        return gAppPath + name;
    return gSharePath + name;
}

QString withTrailingSeparator(const QString& folder)
{
    QString path = QDir::toNativeSeparators(folder);
    if (!path.endsWith(QDir::separator()))
        path += QDir::separator();
    return path;
}

int twipsPerPixelForDpi(double logicalDpi)
{
    // A dpi of zero or below gives 15. Otherwise it rounds, so 120 dpi gives 1440/120 = 12.
    if (logicalDpi <= 0)
        return 15;
    return int(std::lround(1440.0 / logicalDpi));
}

} // namespace rfpro
