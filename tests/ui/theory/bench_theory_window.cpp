// SPDX-License-Identifier: GPL-3.0-or-later
// The window 理論 over an application folder's history (bench_theory.sh gives it ten years),
// offscreen: prints how long the window takes to open (the first reading of every runner), and
// the median of what a changed weight costs: the recomputation (the theory's and 標準's
// back-tests, the tables, the chart) and with the repaint that follows it.
//
// Usage: bench_theory_window APP_FOLDER THEORY_FILE [RUNS]   (default 9)

#include "core/appstate.h"
#include "db/store.h"
#include "support/appfolder.h"
#include "support/workedfolder.h"
#include "support/median.h"
#include "support/theoryfile.h"
#include "ui/forms/desktop.h"
#include "ui/theory/theorywindow.h"

#include <QApplication>
#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_theory_window APP_FOLDER THEORY_FILE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 9;
    rfpro::PrepareDesktop();
    rfpro::test::AppFolder folder;
    if (!rfpro::test::CopyWorkedFolder(argv[1]))
        return 1;
    const auto theory = rfpro::test::SaveTheoryFile(argv[2]);
    if (!theory)
        return 1;
    rfpro::OpenDb();

    rfpro::frmRiron window;
    window.resize(1280, 820);
    bool loaded = false;
    const double open = rfpro::test::Millis([&] { loaded = window.Form_Load(); });
    if (!loaded)
        return 1;
    window.show();
    window.selectTheory(*theory);
    QApplication::processEvents();
    if (window.Terms->rowCount() == 0) {
        std::fprintf(stderr, "the theory has no terms\n");
        return 1;
    }

    std::vector<double> recompute;
    std::vector<double> painted;
    QTableWidgetItem* weight = window.Terms->item(0, 3);
    const QString original = weight->text();
    for (int i = 0; i < runs; ++i) {
        // A weight typed in: the window recomputes at once.
        painted.push_back(rfpro::test::Millis([&] {
            weight->setText(i % 2 ? original : QStringLiteral("0.5"));
            window.repaint();
            QApplication::processEvents();
        }));
        recompute.push_back(window.lastMillis());
    }
    std::printf("理論 window, %s: opening (first reading) %.0f ms; a weight changed: median recomputation %.1f ms, "
                "with repaint %.1f ms (%d runs)\n",
                qPrintable(*theory), open, rfpro::test::Median(recompute), rfpro::test::Median(painted), runs);
    return 0;
}
