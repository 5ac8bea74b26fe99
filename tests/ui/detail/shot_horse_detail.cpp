// SPDX-License-Identifier: GPL-3.0-or-later
// Opens the horse detail window for a runner of an imported day and saves a picture of it:
//   shot_horse_detail OUTPUT.png APPDIR [VENUE RACE UMABAN]
// APPDIR's database is copied, never changed. Without a runner, the first venue's race 11 and
// its first horse number with five past races. Run it under a real X server (xvfb-run) to check
// fonts, colours and alignment by eye.

#include "core/appstate.h"
#include "ui/forms/forms.h"
#include "ui/forms/desktop.h"
#include "db/store.h"
#include "support/appfolder.h"
#include "ui/detail/detailwindow.h"
#include "selection/meetingday.h"
#include "ui/main/racecard.h"
#include "ui/main/raceview.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

// The first horse number of the race whose horse has five past races and a training comment;
// 1 when none has.
int runnerWithFivePastRaces(const rfpro::RaceSelection& race)
{
    for (int n = 1; n <= race.horses.size(); ++n) {
        const QString horse = race.horses[n - 1];
        rfpro::db::Snapshot races =
            rfpro::gDb->snapshot(QStringLiteral("SELECT count(*) FROM W_SEI2 WHERE UMACD = ?"), {horse});
        rfpro::db::Snapshot comment = rfpro::gDb->snapshot(
            QStringLiteral("SELECT count(*) FROM W_DEN2 WHERE UMACD = ? AND trim(TKA) <> ''"), {horse});
        if (races.field(0).toInt() >= 5 && comment.field(0).toInt() > 0)
            return n;
    }
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3 && argc != 6) {
        std::fprintf(stderr, "usage: shot_horse_detail OUTPUT.png APPDIR [VENUE RACE UMABAN]\n");
        return 2;
    }
    rfpro::PrepareDesktop();
    rfpro::gTwipsPerPixelX = rfpro::twipsPerPixelForDpi(QApplication::primaryScreen()->logicalDotsPerInchX());

    rfpro::test::AppFolder folder;
    const QString database = QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("rfioPro.mdb"));
    if (!folder.supplyDatabase(database)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(database));
        return 1;
    }
    rfpro::OpenDb();
    const rfpro::MeetingDay day = rfpro::ReadMeetingDay();
    const int venue = argc == 6 ? day.indexOf(QString::fromLocal8Bit(argv[3])) : 0;
    if (venue < 0 || venue >= int(day.venues.size())) {
        std::fprintf(stderr, "no such venue\n");
        return 1;
    }
    rfpro::RaceGrids race;
    rfpro::RaceSelection runner = rfpro::sp_set(race.card, day.race(venue, argc == 6 ? atoi(argv[4]) : 11), false);
    runner.umaban = argc == 6 ? atoi(argv[5]) : runnerWithFivePastRaces(runner);

    rfpro::UMADTL_frm window(runner);
    bool saved = false;
    // The window is modal: the picture is taken from inside its loop, which closing it ends.
    QTimer::singleShot(300, &window, [&] {
        saved = window.grab().save(QString::fromLocal8Bit(argv[1]));
        window.close();
    });
    if (!rfpro::ShowForm(&window))
        return 1;
    if (!saved) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s race %d horse %d\n", qPrintable(runner.race.venue), runner.race.number, runner.umaban);
    return 0;
}
