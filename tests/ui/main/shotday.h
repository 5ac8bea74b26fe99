// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the screenshots add to a day so that marks, real odds and payouts show: a few of the
// user's marks on race 11 of the first venue, and for that race real odds near the predicted
// ones and payouts with the three best-rated runners placed, as the service downloads would
// store them (there is no service here).

#include "core/appstate.h"
#include "db/store.h"
#include "fixtureday.h"
#include "rating/custom.h"
#include "support/appfolder.h"
#include "ui/forms/desktop.h"
#include "ui/main/mainwindow.h"
#include "selection/meetingday.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRadioButton>
#include <QScreen>
#include <QString>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rfpro::test {

// Marks on race 11 of the first venue: one per level, on a horse, jockeys and a trainer.
inline void MarkSomeRunners()
{
    using namespace rfpro;
    db::Snapshot venue = gDb->snapshot(QStringLiteral("SELECT RACECD FROM T_kaisaiti ORDER BY kno"));
    if (venue.eof())
        return;
    db::Snapshot runners = gDb->snapshot(
        QStringLiteral("SELECT * FROM Q_出馬表 WHERE RACECD = ? ORDER BY 総合率 DESC, umaban"),
        {RaceCode(venue.field(0).toString(), 11)});
    for (int p = 1; !runners.eof(); runners.moveNext(), ++p) {
        auto field = [&](const char* name) { return runners.field(QString::fromLatin1(name)).toString().trimmed(); };
        if (p == 3)
            SaveMyData(1, field("UMACD"), field("KBAMEI"), 1, 5);
        if (p == 2)
            SaveMyData(2, field("BKISYCD"), field("BKISYU"), 2, 3);
        if (p == 5)
            SaveMyData(3, field("BKYUSCD"), field("BKYUSYA"), 3, 1);
        if (p == 9)
            SaveMyData(2, field("BKISYCD"), field("BKISYU"), 4, -5);
    }
}

inline QString TwoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// Real odds near the predicted ones and payouts with the three best-rated runners placed.
inline void StoreDownloads()
{
    using namespace rfpro;
    db::Snapshot venue = gDb->snapshot(QStringLiteral("SELECT kaisaiti, RACECD FROM T_kaisaiti ORDER BY kno"));
    if (venue.eof())
        return;
    const QString basyo = venue.field(0).toString();
    const QString code = RaceCode(venue.field(1).toString(), 11);
    db::Snapshot runners = gDb->snapshot(
        QStringLiteral("SELECT umaban, WAKBAN, odds FROM Q_出馬表 WHERE RACECD = ? ORDER BY 総合率 DESC, umaban"), {code});
    int top[3] = {};
    QString brackets[3];
    double odds[3] = {};
    for (int p = 0; !runners.eof(); runners.moveNext(), ++p) {
        const int umaban = runners.field(0).toInt();
        const double predicted = runners.field(2).toDouble();
        if (p < 3) {
            top[p] = umaban;
            brackets[p] = runners.field(1).toString().trimmed();
            odds[p] = predicted;
        }
        gDb->execute(QStringLiteral("INSERT OR IGNORE INTO K_odds(RACECD, ymd, basyo, rno, umaban, kaisu, odds) "
                                    "VALUES(?, ?, ?, 11, ?, 1, ?)"),
                     {code, ReadMeetingDay().date, basyo, umaban, std::round(predicted * (8 + 0.5 * (umaban % 7))) / 10});
    }
    if (top[2] == 0)
        return;
    const auto pair = [](int a, int b) -> QString { return TwoDigits(std::min(a, b)) + TwoDigits(std::max(a, b)); };
    QList<int> sorted{top[0], top[1], top[2]};
    std::sort(sorted.begin(), sorted.end());
    const int win = int(std::round(odds[0] * 10)) * 10;
    gDb->execute(QStringLiteral(
                     "INSERT OR IGNORE INTO K_seiseki(ymd, basyo, rno, RACECD, tanno1, tanhaito1, fukno1, fukhaito1, "
                     "fukno2, fukhaito2, fukno3, fukhaito3, wakno1, wakhaito1, umano1, umahaito1, widno1, widhaito1, "
                     "widno2, widhaito2, widno3, widhaito3, ut1, uthaito1, f31, f3haito1, t31, t3haito1) "
                     "VALUES(?, ?, 11, ?, ?, ?, ?, 150, ?, 210, ?, 390, ?, 980, ?, 1870, ?, 640, ?, 1120, ?, 1480, "
                     "?, 4210, ?, 6950, ?, 38720)"),
                 {ReadMeetingDay().date, basyo, code, top[0], win, top[0], top[1], top[2],
                  QString(std::min(brackets[0], brackets[1]) + std::max(brackets[0], brackets[1])),
                  pair(top[0], top[1]), pair(top[0], top[1]), pair(top[0], top[2]), pair(top[1], top[2]),
                  QString(TwoDigits(top[0]) + TwoDigits(top[1])),
                  QString(TwoDigits(sorted[0]) + TwoDigits(sorted[1]) + TwoDigits(sorted[2])),
                  QString(TwoDigits(top[0]) + TwoDigits(top[1]) + TwoDigits(top[2]))});
}

// The screenshot programs' day: the fixture day, or the day imported into APPDIR's database
// (copied into FOLDER, never changed) with the race's downloads; marks on both. Says on standard
// error what failed.
inline bool PrepareShotDay(AppFolder& folder, const char* appDir)
{
    using namespace rfpro;
    PrepareDesktop();
    gTwipsPerPixelX = twipsPerPixelForDpi(QApplication::primaryScreen()->logicalDotsPerInchX());
    const bool imported = appDir != nullptr;
    const QString database = imported ? QDir(QString::fromLocal8Bit(appDir)).filePath(QStringLiteral("rfioPro.mdb"))
                                      : QStringLiteral(RFPRO_SUPPLIED_DB);
    if (!folder.supplyDatabase(database)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(database));
        return false;
    }
    // With the day's history beside it (the payouts downloaded), the race shows its outcome.
    if (imported) {
        const QString history = QDir(QString::fromLocal8Bit(appDir)).filePath(QStringLiteral("rfioHistory.mdb"));
        if (QFileInfo::exists(history))
            QFile::copy(history, gAppPath + QStringLiteral("rfioHistory.mdb"));
    }
    OpenDb();
    if (!imported)
        FixtureDay(*gDb).insertDay();
    if (imported)
        StoreDownloads();
    MarkSomeRunners();
    return true;
}

// Race 11 of the first venue, clicked as a user would, with time for the window to draw.
inline void ShowFirstVenueRace11(MAIN_FRM& window)
{
    QTest::qWait(200);
    QTest::mouseClick(window.OptKaisai[0], Qt::LeftButton);
    QTest::mouseClick(window.OptRace[10], Qt::LeftButton);
    QTest::qWait(200);
}

} // namespace rfpro::test
