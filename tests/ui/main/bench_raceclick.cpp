// SPDX-License-Identifier: GPL-3.0-or-later
// Race clicks on an 18-runner race, offscreen: prints the median time of the fill (card,
// payouts, header, formations) and of the fill with the repaint that follows it.
//
// bench_raceclick [CLICKS]   (default 200)

#include "core/appstate.h"
#include "ui/forms/forms.h"
#include "ui/forms/desktop.h"
#include "db/store.h"
#include "fixtureday.h"
#include "support/appfolder.h"
#include "ui/main/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>

#include "support/median.h"

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rfpro::InstallFontSubstitutions();
    const int clicks = argc > 1 ? std::max(1, atoi(argv[1])) : 200;

    rfpro::test::AppFolder folder;
    if (!rfpro::test::SupplyFixtureDay(folder, QStringLiteral(RFPRO_SUPPLIED_DB))) {
        std::fprintf(stderr, "cannot copy the supplied database\n");
        return 1;
    }
    rfpro::MAIN_FRM window;
    if (!rfpro::ShowForm(&window))
        return 1;
    QApplication::processEvents();

    QRadioButton* race11 = window.OptRace[10];
    QRadioButton* race10 = window.OptRace[9];
    std::vector<double> fill;
    std::vector<double> painted;
    for (int i = 0; i < clicks; ++i) {
        // Alternate with a small race so that every click rewrites all 18 rows.
        race10->click();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        race11->click();
        fill.push_back(timer.nsecsElapsed() / 1e6);
        window.repaint();
        QApplication::processEvents();
        painted.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("race click, 18 runners, %d clicks: median fill %.2f ms, with repaint %.2f ms\n", clicks,
                rfpro::test::Median(fill), rfpro::test::Median(painted));
    return 0;
}
