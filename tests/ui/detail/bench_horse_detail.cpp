// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the horse detail window and switching runners with its buttons, offscreen, on the
// largest sample day (every horse with five past races): prints the median time of opening
// (load and first fill, with the repaint that follows) and of a switch (fill and repaint).
//
// bench_horse_detail APPDIR [TIMES]   (APPDIR holds an imported day; default 200 times)

#include "core/appstate.h"
#include "ui/forms/forms.h"
#include "ui/forms/desktop.h"
#include "db/store.h"
#include "support/appfolder.h"
#include "ui/detail/detailwindow.h"
#include "ui/grid/gridview.h"
#include "selection/meetingday.h"
#include "ui/main/racecard.h"
#include "ui/main/raceview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include "support/median.h"

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    // The platform must be set before QApplication is constructed, because that is when it is
    // chosen; a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A missing APPDIR exits with 2, apart from the exit code 1 of the failures below.
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_horse_detail APPDIR [TIMES]\n");
        return 2;
    }
    rfpro::InstallFontSubstitutions();
    // A count that atoi cannot read gives 0 and so becomes 1.
    const int times = argc > 2 ? std::max(1, atoi(argv[2])) : 200;

    rfpro::test::AppFolder folder;
    // The imported day's database is copied into a fresh folder, so timing never writes to APPDIR.
    const QString database = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("rfioPro.mdb"));
    if (!folder.supplyDatabase(database)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(database));
        return 1;
    }
    rfpro::OpenDb();
    const rfpro::MeetingDay day = rfpro::ReadMeetingDay();
    if (day.venues.empty()) {
        std::fprintf(stderr, "no day imported\n");
        return 1;
    }
    rfpro::RaceGrids race;
    rfpro::RaceSelection runner = rfpro::sp_set(race.card, day.race(0, 11), false);
    const int runners = int(runner.horses.size());
    if (runners < 2) {
        std::fprintf(stderr, "race 11 of the first venue has fewer than two runners\n");
        return 1;
    }

    std::vector<double> opening;
    // Openings are timed a quarter as often as switches, at least once: 200 times gives 50,
    // cycling through runner numbers 1 to runners.
    for (int i = 0; i < std::max(1, times / 4); ++i) {
        runner.umaban = 1 + i % runners;
        QElapsedTimer timer;
        timer.start();
        rfpro::UMADTL_frm window(runner);
        if (!window.Form_Load())
            return 1;
        window.show();
        window.repaint();
        QApplication::processEvents();
        // The window is destroyed after the time is taken, so closing is not measured.
        opening.push_back(timer.nsecsElapsed() / 1e6);
    }

    runner.umaban = 1;
    rfpro::UMADTL_frm window(runner);
    if (!window.Form_Load())
        return 1;
    window.show();
    // The first show and paint are flushed before timing, so only switches are counted.
    QApplication::processEvents();
    rfpro::GridView* buttons = window.vaSpreadBt;
    std::vector<double> fill;
    std::vector<double> painted;
    for (int i = 0; i < times; ++i) {
        // Runner numbers cycle from 2: with 12 runners, i = 0 clicks 2 and i = 11 clicks 1, so
        // every click changes the runner.
        const int next = 1 + (i + 1) % runners;
        const QPoint at = buttons->visualRect(buttons->cellModel()->cellIndex(next, 1)).center();
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(buttons->viewport(), Qt::LeftButton, {}, at);
        // Both samples share one timer, so the repaint figure includes the fill.
        fill.push_back(timer.nsecsElapsed() / 1e6);
        window.repaint();
        QApplication::processEvents();
        painted.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("horse detail, %d runners: open median %.2f ms (%zu times); switch median fill %.2f ms, "
                "with repaint %.2f ms (%d times)\n",
                runners, rfpro::test::Median(opening), opening.size(), rfpro::test::Median(fill), rfpro::test::Median(painted), times);
    return 0;
}
