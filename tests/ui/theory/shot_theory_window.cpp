// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the window 理論 over the history of an application folder and saves a picture of it:
//   shot_theory_window OUTPUT.png APPDIR [THEORY_FILE]
// The folder's database and history are copied, never changed; THEORY_FILE, when given, is
// shown beside 標準. Run it under a real X server (xvfb-run) to check it by eye.

#include "core/appstate.h"
#include "db/store.h"
#include "support/appfolder.h"
#include "support/workedfolder.h"
#include "support/theoryfile.h"
#include "theory/theorystore.h"
#include "ui/forms/desktop.h"
#include "ui/theory/theorywindow.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: shot_theory_window OUTPUT.png APPDIR [THEORY_FILE [TAB]]\n");
        return 2;
    }
    rfpro::PrepareDesktop();
    rfpro::test::AppFolder folder;
    if (!rfpro::test::CopyWorkedFolder(argv[2]))
        return 1;
    QString shown = QStringLiteral("標準");
    if (argc > 3) {
        const auto theory = rfpro::test::SaveTheoryFile(argv[3]);
        if (!theory)
            return 1;
        shown = *theory;
    }
    rfpro::OpenDb();
    rfpro::frmRiron window;
    if (!window.Form_Load())
        return 1;
    window.selectTheory(shown);
    window.show();
    // The tabs by number: 0 the figures, 1 the first three's record, 2 the fit (run once).
    if (argc > 4) {
        auto* tabs = window.findChild<QTabWidget*>();
        tabs->setCurrentIndex(std::atoi(argv[4]));
        if (tabs->currentIndex() == 2)
            window.FitButton->click();
    }
    QTest::qWait(500);
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
