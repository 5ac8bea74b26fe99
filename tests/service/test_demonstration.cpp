// SPDX-License-Identifier: GPL-3.0-or-later
// The demonstration service as a user runs it: --configure points rfpro at it with a CA file that
// outlives it, says where the settings are, and gives the settings back when it stops.

#include "servicefixture.h"
#include "history/figures.h"
#include "history/historyreport.h"
#include "history/historystore.h"
#include "sampleday/season.h"
#include "service/servicehttp.h"
#include "theory/theorycommand.h"
#include "support/historycommand.h"
#include "theory/theorystore.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTextStream>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace {

TEST(Demonstration, ConfigureWritesLastingSettingsAndRestoresThemAtTheEnd)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString appDir = home.filePath(u"app"_s);
    ASSERT_TRUE(QDir().mkpath(appDir));
    ASSERT_TRUE(QFile::copy(rfpro::test::SampleDayEnvironment::database(), appDir + u"/rfioPro.mdb"_s));
    const QString settingsFile = home.filePath(u"config/rfpro/rfpro.ini"_s);
    {
        QSettings earlier(settingsFile, QSettings::IniFormat);
        earlier.setValue(u"Service/Host"_s, u"ipat.example"_s);
        earlier.setValue(u"Service/CaFile"_s, u""_s);
    }

    QProcess demo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    demo.setProcessEnvironment(environment);
    demo.start(QStringLiteral(RFPRO_FAKESERVICE), {u"--app-dir"_s, appDir, u"--configure"_s});
    QString said;
    while (!said.contains(u"INET-ID"_s) && demo.waitForReadyRead(30000))
        said += QString::fromUtf8(demo.readAllStandardOutput());
    ASSERT_TRUE(said.contains(u"INET-ID"_s)) << said.toStdString() << demo.readAllStandardError().toStdString();
    EXPECT_TRUE(said.contains(u"([Service] in "_s + settingsFile + u"), written"_s)) << said.toStdString();

    const QString caFile = appDir + u"/fakeservice-ca.pem"_s;
    {
        QSettings written(settingsFile, QSettings::IniFormat);
        EXPECT_TRUE(written.value(u"Service/Host"_s).toString().startsWith(u"127.0.0.1:"_s));
        EXPECT_EQ(written.value(u"Service/CaFile"_s).toString(), caFile);
    }
    EXPECT_TRUE(QFile::exists(caFile));

    demo.terminate(); // as Ctrl+C or a shutdown ends it
    ASSERT_TRUE(demo.waitForFinished(30000));
    said += QString::fromUtf8(demo.readAllStandardOutput());
    EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(said.contains(u"restored"_s)) << said.toStdString();
    QSettings restored(settingsFile, QSettings::IniFormat);
    EXPECT_EQ(restored.value(u"Service/Host"_s).toString(), u"ipat.example"_s);
    EXPECT_EQ(restored.value(u"Service/CaFile"_s).toString(), QString());
}

} // namespace

namespace {

using rfpro::test::ServiceTest;

// The sample season as a new user tries it: each day imported from its archives, then settled
// through the demonstration service, which pays the season's races as the season ran them. The
// history then holds four settled days, and the payout rows are the season's results.
TEST_F(ServiceTest, TheSampleSeasonImportedAndSettledDayByDay)
{
    const auto season = rfpro::test::SampleSeasonResults();
    service().reload = [&season] {
        rfpro::test::FakeDay day = rfpro::test::FakeDayFromStore(*rfpro::gDb);
        rfpro::test::ApplySeasonResults(day, season);
        return day;
    };
    const QString archives = rfpro::gAppPath + QString::fromUtf16(rfpro::kArchiveFolder) + u'/';
    ASSERT_TRUE(QDir().mkpath(archives));
    ASSERT_TRUE(QDir().mkpath(rfpro::gAppPath + QString::fromUtf16(rfpro::kWorkFolder)));
    const QStringList days{u"020105"_s, u"020106"_s, u"020112"_s, u"020113"_s};
    for (const QString& day : days) {
        for (const QString& name : QStringList{u"hb"_s + day + u".LZH"_s, u"j"_s + day + u".LZH"_s})
            ASSERT_TRUE(QFile::copy(QStringLiteral(RFPRO_SAMPLE_DIR) + u"/season/"_s + name, archives + name)) << name.toStdString();
    }

    rfpro::ServiceHttp http;
    rfpro::test::RecordingView view;
    rfpro::test::RecordingSink sink;
    for (const QString& day : days) {
        SCOPED_TRACE(day.toStdString());
        ASSERT_EQ(rfpro::ImportDay(u"hb"_s + day + u".LZH"_s, rfpro::NoProgress()), rfpro::DayImportResult::Imported)
            << sink.texts.join(u'\n').toStdString();
        ASSERT_EQ(rfpro::Login(http, view, service().inetId).outcome, rfpro::ServiceOutcome::Done) << view.status.toStdString();
        ASSERT_EQ(rfpro::DownloadPayouts(http, view, rfpro::ReadServiceDay(), service().wValue).outcome,
                  rfpro::ServiceOutcome::Done)
            << view.status.toStdString();
        const QString ymd = u"20"_s + day;
        EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki WHERE ymd = ?"_s, {ymd}),
                  count(u"SELECT count(*) FROM W_DEN1"_s));
        // Every race's winner is the season's.
        rfpro::db::Snapshot races = rfpro::gDb->snapshot(
            u"SELECT d.RACECD, s.tanno1 FROM W_DEN1 AS d JOIN K_seiseki AS s ON s.ymd = ? AND s.basyo = d.basyo "
            "AND s.rno = CAST(d.RACE AS INTEGER)"_s,
            {ymd});
        int checked = 0;
        for (; !races.eof(); races.moveNext(), ++checked)
            EXPECT_EQ(races.field(1).toInt(), season.value(races.field(0).toString()).order.value(0));
        EXPECT_GE(checked, 30);
    }

    const auto history = rfpro::HistoryStore::open();
    const auto data = rfpro::LoadHistory(*history, {});
    EXPECT_EQ(history->days(), (QStringList{u"20020105"_s, u"20020106"_s, u"20020112"_s, u"20020113"_s}));
    EXPECT_TRUE(std::all_of(data.results.begin(), data.results.end(), [](const auto& r) { return r.settled; }));
    EXPECT_TRUE(data.notes.isEmpty()) << data.notes.join(u'\n').toStdString();
    const auto byDay = rfpro::Summarize(data, rfpro::ScoreRaces(data), rfpro::Grouping::Day);
    ASSERT_EQ(byDay.size(), 5u);
    for (const auto& row : byDay) {
        EXPECT_GT(row.figures.stake, 0) << row.name.toStdString();
        EXPECT_GT(row.figures.hits, 0) << row.name.toStdString();
    }

    // 標準 as a theory prints exactly what `rfpro history` prints over the season, by every grouping.
    const auto print = [](const auto& run) {
        QString out, err;
        QTextStream o(&out), e(&err);
        EXPECT_EQ(run(o, e), 0) << err.toStdString();
        o.flush();
        return out;
    };
    for (const QString& by : {u"type"_s, u"day"_s, u"month"_s, u"venue"_s, u"pattern"_s, u"class"_s}) {
        rfpro::HistoryCommandOptions history;
        history.by = by;
        rfpro::theory::TheoryCommandOptions theory{u"test"_s, u"標準"_s};
        theory.by = by;
        const QString expected = print([&](QTextStream& o, QTextStream& e) { return rfpro::test::RunHistoryCommand(history, o, e); });
        EXPECT_EQ(print([&](QTextStream& o, QTextStream& e) { return rfpro::theory::RunTheoryCommand(theory, o, e); }), expected)
            << by.toStdString();
        EXPECT_GT(expected.count(u'\n'), 2) << expected.toStdString();
    }
    // One term, the predicted win odds lowest first, over the first day, worked by hand from the
    // day's odds and payout rows: 36 races, of which 5 are debut races (no formations), leave 31;
    // every one has 8 runners or more, so each buys quinella 4x7 = 6 + 4 x 3 = 18 tickets, trio
    // 4x4x7 = 22, exacta 4x7 = 4 x 6 = 24, and the venues' last four races (12) trifecta
    // 4x4x7 = 4 x 3 x 5 = 60. By the odds' order the hits are:
    //   quinella 26 races, 1060+180+2110+510+2650+2510+800+1410 (中山 1, 2, 4, 7, 8, 9, 10, 11)
    //     + 2470+400+1890+940+1260+530+1530+1220+1710+1190 (京都 2, 3, 5-12)
    //     + 390+810+570+2260+1980+1800+700+1010 (小倉 1, 4-10) = 33,890 yen, best 2,650;
    //   trio 17 races, 3150+460+1770+1850+3410+2030 + 3460+1320+740+4430+1290
    //     + 540+4180+4110+3190+3090+800 = 39,820 yen, best 4,430;
    //   exacta 20 races, 1980+340+960+4970+1510 + 750+3550+1770+2360+1000+2880+2300+2230
    //     + 740+1520+1070+4230+3380+1310+1900 = 40,750 yen, best 4,970;
    //   trifecta 3 races, 中山 10R 10-12-3 17,070, 京都 12R 10-14-7 6,450, 小倉 9R 1-6-2 4,040
    //     = 27,560 yen.
    rfpro::theory::Theory odds{u"予想単勝"_s, {{u"予想単勝"_s, rfpro::theory::Transform::AsIs, {}, -1}}};
    QString error;
    ASSERT_TRUE(rfpro::theory::SaveTheory(odds, &error)) << error.toStdString();
    rfpro::theory::TheoryCommandOptions firstDay{u"test"_s, u"予想単勝"_s, u"20020105"_s, u"20020105"_s};
    const QString byOdds = print([&](QTextStream& o, QTextStream& e) { return rfpro::theory::RunTheoryCommand(firstDay, o, e); });
    EXPECT_TRUE(byOdds.contains(u"\n馬連\t31\t558\t55800\t33890\t-21910\t26\t83.9\t60.7\t"_s)) << byOdds.toStdString();
    EXPECT_TRUE(byOdds.contains(u"\t2650\t"_s)) << byOdds.toStdString(); // the biggest payout, then the four counts
    EXPECT_TRUE(byOdds.contains(u"\n３連複\t31\t682\t68200\t39820\t-28380\t17\t54.8\t58.4\t"_s)) << byOdds.toStdString();
    EXPECT_TRUE(byOdds.contains(u"\n馬単\t31\t744\t74400\t40750\t-33650\t20\t64.5\t54.8\t"_s)) << byOdds.toStdString();
    EXPECT_TRUE(byOdds.contains(u"\n３連単\t12\t720\t72000\t27560\t-44440\t3\t25.0\t38.3\t"_s)) << byOdds.toStdString();
    EXPECT_TRUE(byOdds.contains(u"\n合計\t31\t2704\t270400\t142020\t-128380\t26\t"_s)) << byOdds.toStdString();

    rfpro::HistoryCommandOptions ranks;
    ranks.ranks = true;
    rfpro::theory::TheoryCommandOptions theoryRanks{u"test"_s, u"標準"_s};
    theoryRanks.ranks = true;
    const QString rankLines = print([&](QTextStream& o, QTextStream& e) { return rfpro::test::RunHistoryCommand(ranks, o, e); });
    EXPECT_TRUE(print([&](QTextStream& o, QTextStream& e) { return rfpro::theory::RunTheoryCommand(theoryRanks, o, e); })
                    .startsWith(rankLines + u'\n'));
}

// The first two or three horse numbers in ascending order (std::sort over a count the compiler
// cannot bound warns of reading past the array).
void SortHorses(std::array<int, 3>& t, int count)
{
    if (t[0] > t[1])
        std::swap(t[0], t[1]);
    if (count == 3 && t[1] > t[2])
        std::swap(t[1], t[2]);
    if (t[0] > t[1])
        std::swap(t[0], t[1]);
}

// Every ticket of a formation, one from each line, no horse twice; unordered types as sorted sets.
std::set<std::array<int, 3>> Tickets(int type, const std::array<rfpro::HorseSet, 3>& lines)
{
    const int count = rfpro::LineCount(type);
    std::set<std::array<int, 3>> tickets;
    const auto in = [](rfpro::HorseSet set, int h) { return (set >> h & 1u) != 0; };
    for (int x = 1; x <= 18; ++x) {
        for (int y = 1; y <= 18; ++y) {
            for (int z = count == 3 ? 1 : 0; z <= (count == 3 ? 18 : 0); ++z) {
                if (!in(lines[0], x) || !in(lines[1], y) || (count == 3 && !in(lines[2], z)))
                    continue;
                if (x == y || (count == 3 && (z == x || z == y)))
                    continue;
                std::array<int, 3> t{x, y, z};
                if (!rfpro::IsOrdered(type))
                    SortHorses(t, count);
                tickets.insert(t);
            }
        }
    }
    return tickets;
}

// The sample season with the demonstration service's events (a cancelled race, a triple dead
// heat for first, a type not sold, a scratched runner at every venue every day) and a download
// at midday, settled day by day as a user does it. Every figure equals the balance worked out
// here, ticket by ticket, from the stored formations and what the service paid: a ticket with a
// runner that did not start, or of the cancelled race, is refunded and counts as not bought.
// Then the working database is replaced by the supplied one: `rfpro history` prints the same.
TEST_F(ServiceTest, TheDemonstrationSeasonBalanceIsWhatTheServicePaid)
{
    const auto season = rfpro::test::SampleSeasonResults();
    std::map<QString, rfpro::test::FakeDay> paid; // by date, the day as the service paid it
    bool midday = false;
    service().reload = [&] {
        rfpro::test::FakeDay day = rfpro::test::FakeDayFromStore(*rfpro::gDb);
        rfpro::test::ApplySeasonResults(day, season);
        rfpro::test::ApplyDemonstrationEvents(day, season);
        if (midday) {
            // The afternoon's races have not run yet: their headers without results.
            for (rfpro::test::FakeVenue& venue : day.venues) {
                for (rfpro::test::FakeRace& race : venue.races) {
                    if (race.rno >= 7)
                        rfpro::test::MakeResultsInOrder(race, {});
                }
            }
        } else {
            paid[day.date] = day;
        }
        return day;
    };
    const QString archives = rfpro::gAppPath + QString::fromUtf16(rfpro::kArchiveFolder) + u'/';
    ASSERT_TRUE(QDir().mkpath(archives));
    ASSERT_TRUE(QDir().mkpath(rfpro::gAppPath + QString::fromUtf16(rfpro::kWorkFolder)));
    const QStringList days{u"020105"_s, u"020106"_s, u"020112"_s, u"020113"_s};
    for (const QString& day : days) {
        for (const QString& name : QStringList{u"hb"_s + day + u".LZH"_s, u"j"_s + day + u".LZH"_s})
            ASSERT_TRUE(QFile::copy(QStringLiteral(RFPRO_SAMPLE_DIR) + u"/season/"_s + name, archives + name));
    }
    rfpro::ServiceHttp http;
    rfpro::test::RecordingView view;
    rfpro::test::RecordingSink sink;
    for (const QString& day : days) {
        SCOPED_TRACE(day.toStdString());
        ASSERT_EQ(rfpro::ImportDay(u"hb"_s + day + u".LZH"_s, rfpro::NoProgress()), rfpro::DayImportResult::Imported);
        ASSERT_EQ(rfpro::Login(http, view, service().inetId).outcome, rfpro::ServiceOutcome::Done);
        ASSERT_EQ(rfpro::DownloadWinOdds(http, view, rfpro::ReadServiceDay(), service().wValue).outcome,
                  rfpro::ServiceOutcome::Done);
        if (day == u"020112") {
            midday = true;
            ASSERT_EQ(rfpro::DownloadPayouts(http, view, rfpro::ReadServiceDay(), service().wValue).outcome,
                      rfpro::ServiceOutcome::Done);
            midday = false;
            const auto store = rfpro::HistoryStore::open();
            const auto early = rfpro::LoadHistory(*store, {u"20020112"_s, u"20020112"_s});
            const auto rows = rfpro::Summarize(early, rfpro::ScoreRaces(early), rfpro::Grouping::Type);
            EXPECT_GT(rows.back().figures.unsettled, 0);
            EXPECT_EQ(store->result(u"20020112"_s, u"中山"_s, 9)->state, rfpro::RaceState::NotRun);
        }
        ASSERT_EQ(rfpro::DownloadPayouts(http, view, rfpro::ReadServiceDay(), service().wValue).outcome,
                  rfpro::ServiceOutcome::Done)
            << view.status.toStdString();
    }
    EXPECT_TRUE(sink.texts.filter(u"失敗"_s).isEmpty()) << sink.texts.join(u'\n').toStdString();

    // Ticket by ticket.
    const auto store = rfpro::HistoryStore::open();
    struct Balance
    {
        qint64 tickets = 0, stake = 0, payback = 0, refunded = 0;
    };
    std::array<Balance, rfpro::kBetTypes + 1> expected{};
    int cancelledRaces = 0;
    int deadHeatTrifectas = 0;
    const QRegularExpression separators(u"[－→]"_s);
    for (const rfpro::HistoryRace& race : store->races({})) {
        const rfpro::test::FakeDay& day = paid.at(race.ymd);
        const auto venue = std::find_if(day.venues.begin(), day.venues.end(), [&](const auto& v) { return v.name == race.basyo; });
        ASSERT_NE(venue, day.venues.end());
        const auto served = std::find_if(venue->races.begin(), venue->races.end(), [&](const auto& r) { return r.rno == race.rno; });
        ASSERT_NE(served, venue->races.end());
        std::set<int> scratched;
        for (const rfpro::test::FakeRunner& runner : served->runners) {
            if (runner.odds == u"取消")
                scratched.insert(runner.umaban);
        }
        const rfpro::BetLines lines = rfpro::LinesFromKaime(race.kaime);
        bool bought = false;
        const QList<rfpro::test::FakeEntry>* entries[] = {&served->quinella, &served->trio, &served->exacta, &served->trifecta};
        for (int type = 0; type < rfpro::kBetTypes; ++type) {
            std::map<std::array<int, 3>, qint64> pays;
            for (const rfpro::test::FakeEntry& entry : *entries[type]) {
                std::array<int, 3> horses{};
                const QStringList parts = entry.combination.split(separators);
                for (qsizetype k = 0; k < parts.size() && k < 3; ++k)
                    horses[std::size_t(k)] = parts[k].toInt();
                if (!rfpro::IsOrdered(type))
                    SortHorses(horses, rfpro::LineCount(type));
                pays[horses] += entry.payout;
            }
            if (type == rfpro::Trifecta && entries[type]->size() == 6)
                ++deadHeatTrifectas;
            for (const auto& ticket : Tickets(type, lines[std::size_t(type)])) {
                bought = true;
                for (Balance* b : {&expected[std::size_t(type)], &expected[rfpro::kBetTypes]}) {
                    const bool refunded = !served->listed
                        || std::any_of(ticket.begin(), ticket.end(), [&](int h) { return scratched.count(h) > 0; });
                    if (refunded) {
                        ++b->refunded;
                        continue;
                    }
                    if (entries[type]->isEmpty())
                        continue; // not sold
                    ++b->tickets;
                    b->stake += rfpro::kTicketPrice;
                    if (const auto pay = pays.find(ticket); pay != pays.end())
                        b->payback += pay->second;
                }
            }
        }
        if (!served->listed && bought)
            ++cancelledRaces;
    }
    EXPECT_EQ(deadHeatTrifectas, 1);
    EXPECT_EQ(cancelledRaces, 1);
    EXPECT_GT(expected[rfpro::kBetTypes].refunded, 0);

    const auto data = rfpro::LoadHistory(*store, {});
    EXPECT_TRUE(data.notes.isEmpty()) << data.notes.join(u'\n').toStdString();
    const auto rows = rfpro::Summarize(data, rfpro::ScoreRaces(data), rfpro::Grouping::Type);
    ASSERT_EQ(rows.size(), 5u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name.toStdString());
        EXPECT_EQ(rows[i].figures.tickets, expected[i].tickets);
        EXPECT_EQ(rows[i].figures.stake, expected[i].stake);
        EXPECT_EQ(rows[i].figures.payback, expected[i].payback);
        EXPECT_EQ(rows[i].figures.refunded, expected[i].refunded);
        EXPECT_EQ(rows[i].figures.unsettled, 0);
    }
    EXPECT_EQ(rows.back().figures.cancelled, cancelledRaces);
    // The same balance by day, month and venue.
    for (rfpro::Grouping grouping : {rfpro::Grouping::Day, rfpro::Grouping::Month, rfpro::Grouping::Venue}) {
        const auto grouped = rfpro::Summarize(data, rfpro::ScoreRaces(data), grouping);
        qint64 stake = 0, payback = 0;
        for (std::size_t i = 0; i + 1 < grouped.size(); ++i) {
            stake += grouped[i].figures.stake;
            payback += grouped[i].figures.payback;
        }
        EXPECT_EQ(stake, expected[rfpro::kBetTypes].stake);
        EXPECT_EQ(payback, expected[rfpro::kBetTypes].payback);
        EXPECT_EQ(grouped.back().figures.payback, expected[rfpro::kBetTypes].payback);
    }

    // `rfpro history` the same before and after the working database is replaced.
    const auto outputs = [] {
        QStringList all;
        for (const rfpro::HistoryCommandOptions& options :
             {rfpro::HistoryCommandOptions{}, rfpro::HistoryCommandOptions{{}, {}, u"day"_s, {}, {}, false, true},
              rfpro::HistoryCommandOptions{{}, {}, u"venue"_s}, rfpro::HistoryCommandOptions{{}, {}, {}, {}, u"20020105"_s},
              rfpro::HistoryCommandOptions{{}, {}, {}, {}, {}, true},
              rfpro::HistoryCommandOptions{{}, {}, {}, u"quinella=2x5,trifecta=1x3x6:all"_s}}) {
            QString out;
            QString err;
            QTextStream o(&out);
            QTextStream e(&err);
            EXPECT_EQ(rfpro::test::RunHistoryCommand(options, o, e), 0) << err.toStdString();
            o.flush();
            e.flush();
            all << out + err;
        }
        return all;
    };
    const QStringList before = outputs();
    EXPECT_TRUE(before[3].contains(u"同着"_s)) << before[3].toStdString();
    EXPECT_TRUE(before[3].contains(u"中止"_s)) << before[3].toStdString();
    const QString database = rfpro::gAppPath + QString::fromUtf16(rfpro::kDatabaseFile);
    rfpro::gDb.reset();
    QFile::remove(database);
    ASSERT_TRUE(QFile::copy(QStringLiteral(RFPRO_SUPPLIED_DB), database));
    QFile(database).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(outputs(), before);
}

} // namespace
