// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the window 成績・収支 over the history of an application folder and saves a picture of
// it:
//   shot_history_window OUTPUT.png APPDIR [TAB]
// The folder's database and history are copied, never changed. TAB is the page shown (0 the
// figures, 1 the ranking's record, 2 the shapes, 3 the days; default 0). Run it under a real X
// server (xvfb-run) to check fonts, colours and alignment by eye; README's picture is the sample
// season imported and settled through the demonstration service.

#include "core/appstate.h"
#include "db/store.h"
#include "support/appfolder.h"
#include "support/workedfolder.h"
#include "ui/forms/desktop.h"
#include "ui/history/historywindow.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: shot_history_window OUTPUT.png APPDIR [TAB]\n");
        return 2;
    }
    rfpro::PrepareDesktop();
    rfpro::test::AppFolder folder;
    if (!rfpro::test::CopyWorkedFolder(argv[2]))
        return 1;
    rfpro::OpenDb();
    rfpro::frmSeiseki window;
    if (!window.Form_Load())
        return 1;
    window.resize(1120, 720);
    window.Tabs->setCurrentIndex(argc > 3 ? std::atoi(argv[3]) : 0);
    window.show();
    QTest::qWait(500);
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
