// Shows the main window with race 11 of the first venue and saves a picture of it:
//   shot_main_window OUTPUT.png [APPDIR]
// The day is the fixture day, or the day imported into APPDIR's database (copied, never
// changed). A few of the user's marks are added so that the level colours show, and for an
// imported day, real odds and payouts of the race as the service downloads would store them
// (there is no service here). Run it under a real X server (xvfb-run) to check fonts, colours
// and alignment by eye.

#include "core/appstate.h"
#include "ui/forms/forms.h"
#include "ui/forms/desktop.h"
#include "db/store.h"
#include "fixtureday.h"
#include "rating/custom.h"
#include "support/appfolder.h"
#include "ui/main/mainwindow.h"
#include "ui/main/navigation.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Marks on race 11 of the first venue: one per level, on a horse, jockeys and a trainer.
void markSomeRunners()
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

QString two(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// Real odds near the predicted ones and payouts with the three best-rated runners placed.
void storeDownloads()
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
                     {code, gKaisaibi, basyo, umaban, std::round(predicted * (8 + 0.5 * (umaban % 7))) / 10});
    }
    if (top[2] == 0)
        return;
    const auto pair = [](int a, int b) -> QString { return two(std::min(a, b)) + two(std::max(a, b)); };
    QList<int> sorted{top[0], top[1], top[2]};
    std::sort(sorted.begin(), sorted.end());
    const int win = int(std::round(odds[0] * 10)) * 10;
    gDb->execute(QStringLiteral(
                     "INSERT OR IGNORE INTO K_seiseki(ymd, basyo, rno, RACECD, tanno1, tanhaito1, fukno1, fukhaito1, "
                     "fukno2, fukhaito2, fukno3, fukhaito3, wakno1, wakhaito1, umano1, umahaito1, widno1, widhaito1, "
                     "widno2, widhaito2, widno3, widhaito3, ut1, uthaito1, f31, f3haito1, t31, t3haito1) "
                     "VALUES(?, ?, 11, ?, ?, ?, ?, 150, ?, 210, ?, 390, ?, 980, ?, 1870, ?, 640, ?, 1120, ?, 1480, "
                     "?, 4210, ?, 6950, ?, 38720)"),
                 {gKaisaibi, basyo, code, top[0], win, top[0], top[1], top[2],
                  QString(std::min(brackets[0], brackets[1]) + std::max(brackets[0], brackets[1])),
                  pair(top[0], top[1]), pair(top[0], top[1]), pair(top[0], top[2]), pair(top[1], top[2]),
                  QString(two(top[0]) + two(top[1])),
                  QString(two(sorted[0]) + two(sorted[1]) + two(sorted[2])),
                  QString(two(top[0]) + two(top[1]) + two(top[2]))});
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: shot_main_window OUTPUT.png [APPDIR]\n");
        return 2;
    }
    rfpro::PrepareDesktop();
    rfpro::gTwipsPerPixelX = rfpro::twipsPerPixelForDpi(QApplication::primaryScreen()->logicalDotsPerInchX());

    rfpro::test::AppFolder folder;
    const bool imported = argc > 2;
    const QString database = imported ? QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("rfioPro.mdb"))
                                      : QStringLiteral(RFPRO_SUPPLIED_DB);
    if (!folder.supplyDatabase(database)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(database));
        return 1;
    }
    rfpro::OpenDb();
    if (!imported)
        rfpro::test::FixtureDay(*rfpro::gDb).insertDay();
    rfpro::GetKaisaibi();
    if (imported)
        storeDownloads();
    markSomeRunners();

    rfpro::MAIN_FRM window;
    if (!rfpro::ShowForm(&window))
        return 1;
    QTest::qWait(200);
    QTest::mouseClick(window.OptKaisai[0], Qt::LeftButton);
    QTest::mouseClick(window.OptRace[10], Qt::LeftButton);
    QTest::qWait(200);
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
