// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the picture of the window 設定 in docs/: shot_settings_window OUTPUT.png
// (under xvfb-run, with the settings of the user running it).

#include "core/appstate.h"
#include "ui/forms/desktop.h"
#include "ui/settings/settingswindow.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    rfpro::PrepareDesktop();
    rfpro::gAppPath = rfpro::withTrailingSeparator(QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../../../app")));
    rfpro::Settei_frm window;
    window.show();
    QTimer::singleShot(500, &window, [&] {
        window.grab().save(QString::fromLocal8Bit(argv[1]));
        window.close();
    });
    return app.exec();
}
