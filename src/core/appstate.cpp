#include "core/appstate.h"

#include <QDir>

#include <cmath>

namespace rfpro {

QString gAppPath;
int gTwipsPerPixelX = 15;
bool gNeedReload = false;

QString withTrailingSeparator(const QString& folder)
{
    QString path = QDir::toNativeSeparators(folder);
    if (!path.endsWith(QDir::separator()))
        path += QDir::separator();
    return path;
}

int twipsPerPixelForDpi(double logicalDpi)
{
    if (logicalDpi <= 0)
        return 15;
    return int(std::lround(1440.0 / logicalDpi));
}

} // namespace rfpro
