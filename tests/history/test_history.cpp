// SPDX-License-Identifier: GPL-3.0-or-later
// The results and balance: tickets of a formation, the formations kept for each day, the
// scoring against payout rows, the figures by group, and `rfpro history` over three days.

#include "core/settings.h"
#include "db/store.h"
#include "history/figures.h"
#include "history/historyreport.h"
#include "history/historystore.h"
#include "history/scoring.h"
#include "historyfixture.h"
#include "rating/kaime.h"
#include "support/recordingsink.h"
#include "support/historycommand.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTextStream>

#include <future>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using rfpro::test::HistoryTest;

namespace {

QStringList figuresText(const rfpro::HistoryData& data);

rfpro::HorseSet set(std::initializer_list<int> horses)
{
    rfpro::HorseSet s = 0;
    for (int h : horses)
        s |= 1u << h;
    return s;
}

rfpro::RankedRunners ranking(int runners)
{
    rfpro::RankedRunners ranked{};
    for (int i = 0; i < runners; ++i)
        ranked[std::size_t(i)] = i + 1;
    return ranked;
}

struct TicketCase
{
    const char* what;
    int type;
    std::array<rfpro::HorseSet, 3> lines;
    int tickets;
};

TEST(Tickets, CountedByHandForEachShape)
{
    const auto top = [](int n) {
        rfpro::HorseSet s = 0;
        for (int h = 1; h <= n; ++h)
            s |= 1u << h;
        return s;
    };
    const TicketCase cases[] = {
        // 4 x 7 pairs less the 4 doubles is 24 ordered pairs; the 6 pairs inside the first line come twice.
        {"quinella 4x7", rfpro::Quinella, {top(4), top(7), 0}, 18},
        // All three from the first four: 4 triples; two from the four and one of the other three: 6 x 3.
        {"trio 4x4x7", rfpro::Trio, {top(4), top(4), top(7)}, 22},
        {"exacta 4x7", rfpro::Exacta, {top(4), top(7), 0}, 24},
        // 4 x 3 ordered pairs from the first four, then 5 of the seven left for third.
        {"trifecta 4x4x7", rfpro::Trifecta, {top(4), top(4), top(7)}, 60},
        // 2 x 5 less 2 doubles is 8, less the pair 1-2 counted twice.
        {"quinella 2x5", rfpro::Quinella, {top(2), top(5), 0}, 7},
        // 1 first, 2 seconds, then 4 of the six left.
        {"trifecta 1x3x6", rfpro::Trifecta, {top(1), top(3), top(6)}, 8},
        // A field of five: pairs 4 x 5 - 4 = 16 less 6; triples 4 + 6 x 1.
        {"quinella of five runners", rfpro::Quinella, {top(4), top(5), 0}, 10},
        {"trio of five runners", rfpro::Trio, {top(4), top(4), top(5)}, 10},
        {"lines that share nothing", rfpro::Quinella, {set({1, 2}), set({3, 4}), 0}, 4},
        // 1 or 5, then 2 or 6, then 1, 2 or 3: 8 choices of three distinct horses, no two the same set.
        {"lines out of order", rfpro::Trio, {set({1, 5}), set({2, 6}), set({1, 2, 3})}, 8},
        {"an empty line buys nothing", rfpro::Trio, {top(4), 0, top(7)}, 0},
        {"one horse cannot pair with itself", rfpro::Exacta, {set({3}), set({3}), 0}, 0},
    };
    rfpro::Scorer scorer;
    for (const TicketCase& c : cases) {
        EXPECT_EQ(scorer.tickets(c.type, c.lines), c.tickets) << c.what;
        // Asked again, the count remembered for nested lines must be the same.
        EXPECT_EQ(scorer.tickets(c.type, c.lines), c.tickets) << c.what << " (again)";
    }
    // Hand-made "lines out of order": {1,2,3} (1 from the first line, 2 the second, 3 the third) is one.
    EXPECT_TRUE(rfpro::Scorer::isTicket(rfpro::Trio, cases[9].lines, {3, 1, 2}));
    EXPECT_FALSE(rfpro::Scorer::isTicket(rfpro::Trio, cases[9].lines, {5, 6, 4}));
    EXPECT_TRUE(rfpro::Scorer::isTicket(rfpro::Quinella, cases[0].lines, {7, 2, 0}));
    EXPECT_FALSE(rfpro::Scorer::isTicket(rfpro::Exacta, cases[2].lines, {7, 2, 0}));
}

TEST(Formations, TheStoredRowsAndTheStandardShapeGiveTheSameLines)
{
    struct Case
    {
        const char* what;
        int runners;
        const char* raceClass;
        int rno;
        int venueRaces;
    };
    const Case cases[] = {
        {"race 9 of twelve", 16, "00003", 9, 12},
        {"race 8 of twelve: no trifecta", 16, "00003", 8, 12},
        {"a debut race: nothing", 16, "00001", 11, 12},
        {"five runners", 5, "00003", 12, 12},
        {"three runners: trifecta lines with empty positions", 3, "00003", 12, 12},
        {"no runners", 0, "00003", 12, 12},
    };
    for (const Case& c : cases) {
        rfpro::HistoryRace race;
        race.ranked = ranking(c.runners);
        race.raceClass = QString::fromLatin1(c.raceClass);
        race.rno = c.rno;
        race.venueRaces = c.venueRaces;
        race.kaime = rfpro::SelectionRows(race.ranked, race.raceClass, c.rno, c.venueRaces - 3);
        EXPECT_EQ(rfpro::LinesFromKaime(race.kaime), rfpro::LinesFromShape(rfpro::Shape::Standard(), race)) << c.what;
    }
    rfpro::HistoryRace race;
    race.ranked = ranking(3);
    race.kaime = rfpro::SelectionRows(race.ranked, u"00003"_s, 12, 9);
    EXPECT_EQ(rfpro::LinesFromKaime(race.kaime)[rfpro::Trifecta], (std::array<rfpro::HorseSet, 3>{
                                                                      set({1, 2, 3}), set({1, 2, 3}), set({1, 2, 3})}));
}

TEST(Shapes, ReadFromTextAndWrittenBack)
{
    QString why;
    const auto edited = rfpro::Shape::Parse(u"quinella=2x5, trifecta=1x3x6:all"_s, &why);
    ASSERT_TRUE(edited) << why.toStdString();
    EXPECT_EQ(edited->bets[rfpro::Quinella].sizes, (std::array<int, 3>{2, 5, 0}));
    EXPECT_EQ(edited->bets[rfpro::Trio], rfpro::Shape::Standard().bets[rfpro::Trio]);
    EXPECT_FALSE(edited->bets[rfpro::Trifecta].lastFourOnly);
    EXPECT_EQ(edited->toText(), u"quinella=2x5,trio=4x4x7,exacta=4x7,trifecta=1x3x6:all,debut=no"_s);
    EXPECT_EQ(rfpro::Shape::Parse(edited->toText(), nullptr), edited);
    EXPECT_EQ(rfpro::Shape::Parse(u""_s, nullptr), rfpro::Shape::Standard());
    const auto off = rfpro::Shape::Parse(u"exacta=none,debut=yes"_s, nullptr);
    ASSERT_TRUE(off);
    EXPECT_EQ(off->bets[rfpro::Exacta].sizes[0], 0);
    EXPECT_TRUE(off->debut);

    for (const char16_t* bad : {u"quinella=2x5x6", u"trio=4x4", u"place=1x2", u"quinella=0x5", u"quinella=2x19",
                                u"trifecta=1x2x3:some", u"debut=maybe", u"quinella"}) {
        EXPECT_FALSE(rfpro::Shape::Parse(QString::fromUtf16(bad), &why)) << QString::fromUtf16(bad).toStdString();
        EXPECT_FALSE(why.isEmpty());
    }
    // An empty part is named by its place; a comma at the end is harmless.
    for (const auto& [text, place] : {std::pair{u" , quinella=2x5", 1}, std::pair{u"quinella=2x5,,trio=none", 2}}) {
        EXPECT_FALSE(rfpro::Shape::Parse(QString::fromUtf16(text), &why));
        EXPECT_TRUE(why.contains(QString::number(place) + u" 番目の項目が空です"_s)) << why.toStdString();
    }
    EXPECT_TRUE(rfpro::Shape::Parse(u"quinella=2x5,"_s, nullptr));
}

// A run shares its array: a part of it sees the elements where they are.
TEST(SharedRun, APartSeesItsElements)
{
    std::vector<qint64> values;
    for (qint64 i = 0; i < 600'000; ++i)
        values.push_back(i * 7);
    rfpro::SharedRun<qint64> shared(std::move(values));
    const auto part = shared.run(599'990, 100);
    ASSERT_EQ(part.size(), 10u);
    EXPECT_EQ(part.front(), 599'990 * 7);
    EXPECT_EQ(part.back(), 599'999 * 7);
}

TEST_F(HistoryTest, ThreeDaysScoredByHand)
{
    threeDays();
    const rfpro::HistoryData data = rfpro::LoadHistory(history(), {});
    ASSERT_EQ(data.races.size(), 5u);
    EXPECT_TRUE(data.notes.isEmpty());
    EXPECT_FALSE(data.results[3].settled); // 京都 1R, in the order the races were run
    EXPECT_EQ(data.results[1].firstThree, (std::array<int, 3>{6, 1, 3}));

    const auto outcomes = rfpro::ScoreRaces(data);
    const auto byType = rfpro::Summarize(data, outcomes, rfpro::Grouping::Type);
    ASSERT_EQ(byType.size(), 5u);
    struct Expected
    {
        const char16_t* name;
        int races;
        qint64 tickets, stake, payback;
        int hits, losingRun;
        qint64 best;
    };
    const Expected expected[] = {
        {u"馬連", 3, 54, 5400, 1230 + 800 + 450, 3, 0, 1230},
        {u"３連複", 3, 66, 6600, 1500 + 3000, 2, 1, 3000},
        // The dead heat pays both exactas.
        {u"馬単", 3, 72, 7200, 2500 + 1200 + 1100, 2, 1, 2500},
        {u"３連単", 3, 180, 18000, 9000 + 8800, 1, 2, 9000},
        {u"合計", 3, 372, 37200, 29580, 3, 0, 9000},
    };
    for (std::size_t i = 0; i < byType.size(); ++i) {
        const auto& f = byType[i].figures;
        SCOPED_TRACE(byType[i].name.toStdString());
        EXPECT_EQ(byType[i].name, QString::fromUtf16(expected[i].name));
        EXPECT_EQ(f.races, expected[i].races);
        EXPECT_EQ(f.tickets, expected[i].tickets);
        EXPECT_EQ(f.stake, expected[i].stake);
        EXPECT_EQ(f.payback, expected[i].payback);
        EXPECT_EQ(f.hits, expected[i].hits);
        EXPECT_EQ(f.longestLosingRun, expected[i].losingRun);
        EXPECT_EQ(f.best, expected[i].best);
    }

    const auto balance = rfpro::CumulativeBalance(data, outcomes);
    ASSERT_EQ(balance.size(), 2u); // the debut day bought nothing
    EXPECT_EQ(balance[0].ymd, u"20020105"_s);
    EXPECT_EQ(balance[0].cumulative[rfpro::Quinella], 1230 + 800 - 3600);
    EXPECT_EQ(balance[1].cumulative[4], 29580 - 37200);

    const auto ranks = rfpro::RankingRecord(data);
    ASSERT_EQ(ranks.size(), 4u);
    EXPECT_EQ(ranks[0].name, u"全体"_s);
    EXPECT_EQ(ranks[0].races, (std::array<int, 3>{4, 4, 4}));
    // Rank 1 (horse 1): won the debut race, second in 中山 2R. Rank 3 (horse 3): won the dead
    // heat, third in 中山 2R and in the debut race.
    EXPECT_EQ(ranks[0].finishes[0], (std::array<int, 3>{1, 2, 2}));
    EXPECT_EQ(ranks[0].finishes[1], (std::array<int, 3>{1, 2, 2}));
    EXPECT_EQ(ranks[0].finishes[2], (std::array<int, 3>{1, 1, 3}));
    EXPECT_EQ(ranks[1].name, u"パターン1"_s);
    EXPECT_EQ(ranks[1].races[0], 2);
    EXPECT_EQ(ranks[3].name, u"パターン4"_s);
    EXPECT_DOUBLE_EQ(ranks[3].rate(3, 1), 100.0);

    // A date range takes the days inside it only.
    const auto firstDay = rfpro::LoadHistory(history(), {u"20020105"_s, u"20020105"_s});
    EXPECT_EQ(firstDay.races.size(), 2u);
    EXPECT_EQ(rfpro::Summarize(firstDay, rfpro::ScoreRaces(firstDay), rfpro::Grouping::Type).back().figures.payback,
              1230 + 800 + 1500 + 2500);
}

TEST_F(HistoryTest, AnotherShapeIsScoredFromTheStoredRankings)
{
    threeDays();
    const auto data = rfpro::LoadHistory(history(), {});
    // The standard shape over the stored rankings is what the stored formations bought.
    const auto stored = rfpro::Summarize(data, rfpro::ScoreRaces(data), rfpro::Grouping::Type);
    const auto standard = rfpro::Summarize(data, rfpro::ScoreRaces(data, rfpro::Shape::Standard()), rfpro::Grouping::Type);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i].figures.tickets, standard[i].figures.tickets);
        EXPECT_EQ(stored[i].figures.payback, standard[i].figures.payback);
    }
    // Quinella 2x5 (7 tickets): 中山 1R 2-5 hits, 中山 2R 1-6 misses (6 is sixth), 京都 2R 3-4
    // misses (neither is in the first two). With debut=yes the debut race is bought: 1-2 pays 300.
    const auto edited = rfpro::Shape::Parse(u"quinella=2x5,trio=none,exacta=none,trifecta=none,debut=yes"_s, nullptr);
    const auto rows = rfpro::Summarize(data, rfpro::ScoreRaces(data, edited), rfpro::Grouping::Type);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].figures.races, 4);
    EXPECT_EQ(rows[0].figures.tickets, 28);
    EXPECT_EQ(rows[0].figures.payback, 1230 + 300);
    EXPECT_EQ(rows[0].figures.longestLosingRun, 1);
}

TEST_F(HistoryTest, AnUnreadableCombinationLeavesOnlyItsBetTypeUnsettled)
{
    recordDay({{u"20020105"_s, u"中山"_s, u"06"_s, 1, u"00003"_s, 1, u"10:00"_s}});
    payout(u"20020105"_s, u"中山"_s, 1,
           {{u"tanno1"_s, 1}, {u"tanhaito1"_s, 200}, {u"fukno1"_s, 1}, {u"fukno2"_s, 2}, {u"fukno3"_s, 3},
            {u"umano1"_s, u"01a2"_s}, {u"umahaito1"_s, 300}, {u"ut1"_s, u"0102"_s}, {u"uthaito1"_s, 500},
            {u"f31"_s, u"0102"_s}, {u"f3haito1"_s, 600}, {u"t31"_s, u"010203"_s}, {u"t3haito1"_s, 1800}});
    const auto data = rfpro::LoadHistory(history(), {});
    ASSERT_EQ(data.notes.size(), 2);
    EXPECT_EQ(data.notes[0], u"2002-01-05 中山 1R 馬連: 組番「01a2」が読めないため、この券種は集計に入れていません。"_s);
    EXPECT_TRUE(data.notes[1].contains(u"３連複"_s));
    const auto outcome = rfpro::ScoreRaces(data).front();
    EXPECT_FALSE(outcome[rfpro::Quinella].counted);
    EXPECT_FALSE(outcome[rfpro::Trio].counted);
    EXPECT_EQ(outcome[rfpro::Exacta].payback, 500);
    EXPECT_EQ(outcome[rfpro::Trifecta].payback, 1800);
}

// Whatever a database tool leaves in the stored amounts is checked before it is added up: an
// amount that is no plain number of yen from 0 to 10^12 leaves that bet type of that race
// unsettled, with a note naming the stored text; nothing wraps, nothing is dropped unsaid.
TEST_F(HistoryTest, AStoredAmountOutsideWhatCanBePaidLeavesItsTypeUnsettled)
{
    const struct
    {
        const char* what;
        QVariant stored;
        bool counted;
    } cases[] = {
        {"an amount as digits", u"1230"_s, true},
        {"the largest amount", qint64(1'000'000'000'000), true},
        {"beyond 10^12", qint64(1'000'000'000'001), false},
        {"what 64 bits hold at most", std::numeric_limits<qint64>::max(), false},
        {"below zero", qint64(-5), false},
        {"with a separator", u"1,060"_s, false},
        {"not a number", u"abc"_s, false},
        {"digits beyond any amount", u"99999999999999999999"_s, false},
        {"a real", 1230.5, false},
    };
    threeDays();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written as a tool would, typed as given (the column's affinity keeps text that is no number).
        history().database().execute(
            u"UPDATE H_payouts SET payout = ? WHERE ymd = '20020105' AND rno = 1 AND type = ?"_s,
            {c.stored, int(rfpro::PayoutType::Quinella)});
        history().database().execute(u"DELETE FROM H_summary"_s);
        const auto data = rfpro::LoadHistory(history(), {u"20020105"_s, u"20020105"_s});
        const auto outcome = rfpro::ScoreRaces(data)[0];
        EXPECT_EQ(outcome[rfpro::Quinella].counted, c.counted);
        if (c.counted) {
            EXPECT_EQ(outcome[rfpro::Quinella].payback, c.stored.toLongLong());
            EXPECT_TRUE(data.notes.isEmpty());
        } else {
            EXPECT_EQ(outcome[rfpro::Quinella].pending, 18);
            ASSERT_EQ(data.notes.size(), 1);
            EXPECT_TRUE(data.notes[0].startsWith(u"2002-01-05 中山 1R 馬連: 払戻金「"_s)) << data.notes[0].toStdString();
            // Text is named as it is stored (digits beyond any integer are kept by the file as a real).
            if (c.stored.typeId() == QMetaType::QString && c.stored.toString().size() < 20) {
                EXPECT_TRUE(data.notes[0].contains(u"「"_s + c.stored.toString() + u"」"_s)) << data.notes[0].toStdString();
            }
        }
        // The other types of the race are as they were.
        EXPECT_EQ(outcome[rfpro::Exacta].payback, 2500);
    }
}

// A worked-out day that does not read as this program writes it (a number out of its field's
// range, a blob cut short) is worked out again from the results, never trusted.
TEST_F(HistoryTest, CraftedWorkedOutDaysAreRebuiltFromTheResults)
{
    threeDays();
    const QStringList expected = figuresText(rfpro::ReadHistory(history(), {}));
    QByteArray huge;
    huge.append(char(0x01)); // one race, then a venue name of some 2^62 units
    for (int i = 0; i < 9; ++i)
        huge.append(char(0xff));
    huge.append(char(0x7f));
    for (const QByteArray& blob : {huge, QByteArray("\x01", 1), QByteArray()}) {
        history().database().execute(u"UPDATE H_summary SET data = ? WHERE ymd = '20020112'"_s, {blob});
        EXPECT_EQ(figuresText(rfpro::LoadHistory(history(), {})), expected);
    }
    // A figure out of its range inside an otherwise whole blob: a ticket count no formation has.
    const QByteArray good = history().database().snapshot(u"SELECT data FROM H_summary WHERE ymd = '20020105'"_s).field(0).toByteArray();
    QByteArray bad = good;
    const qsizetype at = bad.size() - 8;
    bad[at] = char(0xff);
    bad.insert(at + 1, QByteArray(6, char(0xff)));
    history().database().execute(u"UPDATE H_summary SET data = ? WHERE ymd = '20020105'"_s, {bad});
    EXPECT_EQ(figuresText(rfpro::LoadHistory(history(), {})), expected);
}

// Each file knows what it is: the history under the working database's name or the working
// database under the history's (a copy, a symbolic link, a hard link) is refused with both
// named, and neither file is written.
TEST_F(HistoryTest, TheHistoryAndTheWorkingDatabaseAreNeverTakenForEachOther)
{
    threeDays();
    m_history.reset();
    const QString historyPath = rfpro::gAppPath + QString::fromUtf16(rfpro::kHistoryFile);
    const QString database = rfpro::gAppPath + QString::fromUtf16(rfpro::kDatabaseFile);
    const QString aside = historyPath + u".aside"_s;
    ASSERT_TRUE(QFile::rename(historyPath, aside));
    const auto digest = [](const QString& path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    };
    rfpro::gDb.reset();
    const QByteArray databaseBefore = digest(database);

    const struct
    {
        const char* what;
        std::function<bool()> make;
        const char16_t* says;
    } cases[] = {
        {"a symbolic link", [&] { return QFile::link(database, historyPath); }, u"と同じファイルです"},
        {"a hard link", [&] { return ::link(QFile::encodeName(database).constData(), QFile::encodeName(historyPath).constData()) == 0; },
         u"と同じファイルです"},
        {"a copy", [&] { return QFile::copy(database, historyPath); }, u"ではなく、作業用データベース"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make());
        try {
            rfpro::HistoryStore::open();
            ADD_FAILURE() << "opened";
        } catch (const rfpro::db::Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf16(c.says))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(historyPath)) << e.message().toStdString();
        }
        EXPECT_EQ(digest(database), databaseBefore);
        QFile::remove(historyPath);
    }

    // The other way round: the history put where the working database belongs.
    QFile::remove(database);
    ASSERT_TRUE(QFile::copy(aside, database));
    const QByteArray historyBefore = digest(database);
    try {
        rfpro::OpenDb();
        ADD_FAILURE() << "opened";
    } catch (const rfpro::db::Error& e) {
        EXPECT_TRUE(e.message().contains(u"ではなく、成績・収支のファイル"_s)) << e.message().toStdString();
    }
    EXPECT_EQ(digest(database), historyBefore);
    QFile::remove(database);
    ASSERT_TRUE(QFile::link(aside, historyPath));
    ASSERT_TRUE(QFile::link(aside, database));
    EXPECT_THROW(rfpro::OpenDb(), rfpro::db::Error);
    EXPECT_EQ(digest(aside), historyBefore);
    QFile::remove(database);
    QFile::remove(historyPath);
    ASSERT_TRUE(QFile::rename(aside, historyPath));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RFPRO_SUPPLIED_DB), database));
    QFile(database).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    rfpro::OpenDb();
}

// Two readings at once that both find the worked-out days out of date: each takes the write
// lock at its start, so one waits for the other and both succeed with the same figures.
TEST_F(HistoryTest, TwoReadersAtOnceBothSucceed)
{
    threeDays();
    const QStringList expected = figuresText(rfpro::ReadHistory(history(), {}));
    for (int round = 0; round < 5; ++round) {
        history().database().execute(u"DELETE FROM H_summaryState"_s);
        auto first = std::async(std::launch::async, [] { return rfpro::LoadHistory(*rfpro::HistoryStore::open(), {}).races.size(); });
        auto second = std::async(std::launch::async, [] { return rfpro::LoadHistory(*rfpro::HistoryStore::open(), {}).races.size(); });
        EXPECT_EQ(first.get(), 5u);
        EXPECT_EQ(second.get(), 5u);
    }
    EXPECT_EQ(figuresText(rfpro::LoadHistory(history(), {})), expected);
}

TEST_F(HistoryTest, ImportingADayAgainReplacesThatDayOnly)
{
    threeDays();
    rfpro::HistoryStore* store = &history();
    const auto before = store->races({});
    // The user marked horse 8 between the two imports: its points lift it to the top.
    recordDay({{u"20020105"_s, u"中山"_s, u"06"_s, 1, u"00003"_s, 1, u"10:00"_s},
               {u"20020105"_s, u"中山"_s, u"06"_s, 2, u"05000"_s, 1, u"10:30"_s}},
              [](int umaban) { return umaban == 8 ? 200.0 : 100.0 - umaban; });
    const auto after = store->races({});
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(store->days(), (QStringList{u"20020105"_s, u"20020106"_s, u"20020112"_s}));
    EXPECT_EQ(after[0].ranked[0], 8);
    EXPECT_EQ(after[0].kaime[1], u" 8, 1, 2, 3"_s);
    EXPECT_EQ(store->runners(u"20020105"_s, u"中山"_s, 1).front().umaban, 8);
    for (std::size_t i = 2; i < after.size(); ++i) {
        EXPECT_EQ(after[i].ranked, before[i].ranked);
        EXPECT_EQ(after[i].kaime, before[i].kaime);
    }
    // With 8 in every line, 中山 1R's trio 2-5-8 now pays.
    const auto data = rfpro::LoadHistory(*store, {u"20020105"_s, u"20020105"_s});
    EXPECT_EQ(rfpro::ScoreRaces(data)[0][rfpro::Trio].payback, 5000);
}

TEST_F(HistoryTest, TheHistoryOutlivesCompactionAndARestart)
{
    threeDays();
    m_history.reset();
    rfpro::CompactDb();
    rfpro::OpenDb();
    const auto runners = rfpro::HistoryStore::open()->runners(u"20020112"_s, u"京都"_s, 2);
    ASSERT_EQ(runners.size(), 8u);
    EXPECT_EQ(runners[0].name, u"ウマ1"_s);
    EXPECT_EQ(runners[0].totalRank, 1);
    EXPECT_DOUBLE_EQ(runners[1].odds, 3.0);
    EXPECT_EQ(runners[7].wpRank, 8);
    EXPECT_EQ(rfpro::HistoryStore::open()->days().size(), 3);
    // The file is encrypted with the working database's password: a wrong one cannot open it.
    rfpro::WriteSetting(u"DB"_s, u"Password"_s, u"another"_s);
    EXPECT_THROW(rfpro::HistoryStore::open(), rfpro::db::Error);
}

// Every figure of the data as text: the table of each grouping and the ranking's record.
QStringList figuresText(const rfpro::HistoryData& data)
{
    QStringList lines;
    const auto outcomes = rfpro::ScoreRaces(data);
    for (rfpro::Grouping grouping : rfpro::kGroupings) {
        for (const rfpro::FigureRow& row : rfpro::Summarize(data, outcomes, grouping))
            lines << (QStringList{row.name} + rfpro::FigureCells(row.figures)).join(u'\t');
    }
    for (const rfpro::RankRecord& record : rfpro::RankingRecord(data))
        lines << rfpro::RankCells(record).join(u'\t');
    return lines;
}

// History files of the earlier layouts: the first kept the formations as text only, the second
// had no worked-out days, the third read its results from the working database's payout rows,
// the fourth kept no figures for theories. Opening one keeps a copy, adds what it lacks (the
// formations as sets of horse numbers from the text, the results taken over from the payout rows
// once, the days worked out at the first reading, the figures its runners' rows kept), and gives
// the same figures. A file of a later layout is refused untouched.
TEST_F(HistoryTest, AnOlderHistoryFileIsUpgradedAndANewerOneRefused)
{
    threeDays();
    const QStringList before = figuresText(rfpro::LoadHistory(history(), {}));
    ASSERT_EQ(before.size(), 24); // every grouping's rows and the record's four
    const QString path = rfpro::gAppPath + QString::fromUtf16(rfpro::kHistoryFile);
    const auto count = [&](const QString& table) {
        return rfpro::db::Database::open(path, rfpro::DatabasePassword())
            ->snapshot(u"SELECT count(*) FROM "_s + table)
            .field(0)
            .toInt();
    };
    for (int layout : {5, 4, 3, 2, 1}) {
        SCOPED_TRACE(layout);
        m_history.reset();
        {
            auto file = rfpro::db::Database::open(path, rfpro::DatabasePassword());
            // The days without their venues' order, which version 6 added.
            file->execScript(u"CREATE TABLE old AS SELECT ymd, recorded, theory, shape FROM H_days; "
                             "DROP TABLE H_days; ALTER TABLE old RENAME TO H_days; "
                             "CREATE UNIQUE INDEX H_days_PKEY ON H_days (ymd); PRAGMA user_version = 5"_s);
            if (layout <= 4)
                file->execScript(u"DROP TABLE H_inputs; CREATE TABLE old AS SELECT ymd, recorded FROM H_days; "
                                 "DROP TABLE H_days; ALTER TABLE old RENAME TO H_days; "
                                 "CREATE UNIQUE INDEX H_days_PKEY ON H_days (ymd); PRAGMA user_version = 4"_s);
            if (layout <= 3)
                file->execScript(u"DROP TABLE H_results; DROP TABLE H_payouts; PRAGMA user_version = 3"_s);
            if (layout <= 2)
                file->execScript(u"DROP TABLE H_summary; DROP TABLE H_summaryState; PRAGMA user_version = 2"_s);
            // The races table as the first layout had it: the columns up to the formations' text.
            if (layout == 1) {
                file->execScript(u"CREATE TABLE old AS SELECT ymd, basyo, rno, RACECD, TOKU15, JYOKEN1, TOSU, パターン, "
                                 "HASOU, venueRaces, ranked, kaime FROM H_races; DROP TABLE H_races; "
                                 "ALTER TABLE old RENAME TO H_races; "
                                 "CREATE UNIQUE INDEX H_races_PKEY ON H_races (ymd, basyo, rno); PRAGMA user_version = 1"_s);
            }
        }
        const auto data = rfpro::LoadHistory(history(), {});
        EXPECT_TRUE(QFile::exists(path + u".bak-"_s + QString::number(layout)));
        EXPECT_EQ(figuresText(data), before);
        EXPECT_EQ(count(u"H_summary"_s), 3);
        EXPECT_EQ(count(u"H_results"_s), 4); // every payout row of a recorded day
        // The figures the runners' rows kept, for a theory to weigh: the day's races and seven terms
        // (a file of layout 5 keeps every figure it recorded).
        if (layout <= 4) {
            EXPECT_EQ(count(u"H_inputs"_s), 3 * 8);
        }
        EXPECT_EQ(history().inputs({}, {u"総合率"_s})[0].term(u"総合率"_s)->front(), 99.0);
        EXPECT_EQ(data.races[0].lines, rfpro::LinesFromKaime(history().races({})[0].kaime));
        // Taken over once: the payout rows are not read again.
        rfpro::gDb->execute(u"DELETE FROM K_seiseki"_s);
        EXPECT_EQ(figuresText(rfpro::LoadHistory(history(), {})), before);
        m_history.reset();
        EXPECT_EQ(figuresText(rfpro::LoadHistory(history(), {})), before);
        threeDaysPayouts(false);
    }

    m_history.reset();
    rfpro::db::Database::open(path, rfpro::DatabasePassword())->execScript(u"PRAGMA user_version = 7"_s);
    EXPECT_THROW(rfpro::HistoryStore::open(), rfpro::db::Error);
    EXPECT_EQ(rfpro::db::Database::open(path, rfpro::DatabasePassword())->snapshot(u"PRAGMA user_version"_s).field(0).toInt(), 7);
}

// The figures are the history's own: the working database's payout rows edited by a database
// tool, deleted, or the whole working database replaced by the supplied one change nothing.
// Results recorded again (a later download) rewrite their days' figures at once.
TEST_F(HistoryTest, TheFiguresAreTheHistorysOwnWhateverHappensToTheWorkingDatabase)
{
    threeDays();
    const auto expectCurrent = [&](const char* after) {
        SCOPED_TRACE(after);
        const QStringList read = figuresText(rfpro::ReadHistory(history(), {}));
        EXPECT_EQ(figuresText(rfpro::LoadHistory(history(), {})), read);
        return read;
    };
    const QStringList first = expectCurrent("the first reading");
    EXPECT_FALSE(rfpro::gDb->hasObject(u"K_seiseki_changes"_s));
    EXPECT_FALSE(rfpro::gDb->hasObject(u"K_seiseki_inserted"_s));

    rfpro::gDb->execute(u"UPDATE K_seiseki SET umahaito1 = 2000 WHERE ymd = '20020105' AND rno = 1"_s);
    rfpro::gDb->execute(u"DELETE FROM K_seiseki WHERE ymd = '20020112'"_s);
    EXPECT_EQ(expectCurrent("payout rows edited and deleted"), first);

    const QString database = rfpro::gAppPath + QString::fromUtf16(rfpro::kDatabaseFile);
    rfpro::gDb.reset();
    QFile::remove(database);
    ASSERT_TRUE(QFile::copy(QStringLiteral(RFPRO_SUPPLIED_DB), database));
    QFile(database).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    rfpro::OpenDb();
    m_history.reset();
    EXPECT_EQ(expectCurrent("the working database replaced"), first);

    // A later download pays 中山 1R's quinella 2000 and settles 京都 1R.
    auto result = resultOf(u"20020105"_s, u"中山"_s, 1,
                           {{u"tanno1"_s, 2}, {u"tanhaito1"_s, 420}, {u"fukno1"_s, 2}, {u"fukno2"_s, 5}, {u"fukno3"_s, 8},
                            {u"umano1"_s, u"0205"_s}, {u"umahaito1"_s, 2000}});
    auto kyoto = resultOf(u"20020112"_s, u"京都"_s, 1,
                          {{u"tanno1"_s, 1}, {u"tanhaito1"_s, 200}, {u"fukno1"_s, 1}, {u"fukno2"_s, 2}, {u"fukno3"_s, 3},
                           {u"umano1"_s, u"0102"_s}, {u"umahaito1"_s, 310}});
    history().recordResults({result, kyoto});
    const QStringList later = expectCurrent("results recorded again");
    EXPECT_TRUE(later.filter(u"馬連\t4\t72\t7200\t3560\t"_s).size() == 1) << later.join(u'\n').toStdString();
    EXPECT_EQ(history().result(u"20020112"_s, u"京都"_s, 1), kyoto);
    EXPECT_FALSE(history().result(u"20020112"_s, u"京都"_s, 3));

    // A day written into the file by other means, and one taken out of it, are seen too.
    history().database().execScript(
        uR"(INSERT INTO H_days (ymd, recorded) VALUES ('20020126', '');
            INSERT INTO H_races SELECT '20020126', basyo, rno, RACECD, TOKU15, JYOKEN1, TOSU, パターン, HASOU,
                venueRaces, ranked, kaime, quinella, trio, exacta, trifecta FROM H_races WHERE ymd = '20020105';
            DELETE FROM H_days WHERE ymd = '20020106'; DELETE FROM H_races WHERE ymd = '20020106';)"_s);
    const rfpro::HistoryData data = rfpro::LoadHistory(history(), {});
    EXPECT_EQ(figuresText(data), figuresText(rfpro::ReadHistory(history(), {})));
    EXPECT_EQ(data.races.back().ymd, u"20020126"_s);
    EXPECT_TRUE(rfpro::SliceHistory(data, {u"20020106"_s, u"20020106"_s}).races.empty());
}

QStringList runCommand(const rfpro::HistoryCommandOptions& options, int expectedCode, QString* errors = nullptr)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    EXPECT_EQ(rfpro::test::RunHistoryCommand(options, outStream, errStream), expectedCode) << err.toStdString();
    outStream.flush();
    errStream.flush();
    if (errors)
        *errors = err;
    return out.split(u'\n', Qt::SkipEmptyParts);
}

TEST_F(HistoryTest, TheCommandPrintsTheThreeDaysLineByLine)
{
    threeDays();
    rfpro::gDb.reset();
    rfpro::HistoryCommandOptions options;
    EXPECT_EQ(runCommand(options, 0), (QStringList{
        u"券種\tレース数\t点数\t購入額\t払戻額\t収支\t的中数\t的中率\t回収率\t最大連敗\t最高払戻\t未確定\t返還点数\t中止"_s,
        u"馬連\t3\t54\t5400\t2480\t-2920\t3\t100.0\t45.9\t0\t1230\t1\t0\t0"_s,
        u"３連複\t3\t66\t6600\t4500\t-2100\t2\t66.7\t68.2\t1\t3000\t1\t0\t0"_s,
        u"馬単\t3\t72\t7200\t4800\t-2400\t2\t66.7\t66.7\t1\t2500\t1\t0\t0"_s,
        u"３連単\t3\t180\t18000\t17800\t-200\t1\t33.3\t98.9\t2\t9000\t1\t0\t0"_s,
        u"合計\t3\t372\t37200\t29580\t-7620\t3\t100.0\t79.5\t0\t9000\t1\t0\t0"_s,
    }));

    options.by = u"day"_s;
    options.csv = true;
    EXPECT_EQ(runCommand(options, 0), (QStringList{
        u"日付,レース数,点数,購入額,払戻額,収支,的中数,的中率,回収率,最大連敗,最高払戻,未確定,返還点数,中止"_s,
        u"2002-01-05,2,248,24800,6030,-18770,2,100.0,24.3,0,2500,0,0,0"_s,
        u"2002-01-12,1,124,12400,23550,11150,1,100.0,189.9,0,9000,1,0,0"_s,
        u"合計,3,372,37200,29580,-7620,3,100.0,79.5,0,9000,1,0,0"_s,
    }));

    options = {};
    options.by = u"venue"_s;
    options.from = u"20020106"_s;
    const QStringList venues = runCommand(options, 0);
    ASSERT_EQ(venues.size(), 3);
    EXPECT_TRUE(venues[1].startsWith(u"京都\t1\t124\t"_s));

    options = {};
    options.races = u"20020112"_s;
    EXPECT_EQ(runCommand(options, 0), (QStringList{
        u"場所\tR\tレース名\t着順\t馬連点数\t馬連的中\t馬連払戻\t３連複点数\t３連複的中\t３連複払戻\t"
        "馬単点数\t馬単的中\t馬単払戻\t３連単点数\t３連単的中\t３連単払戻\t返還点数"_s,
        u"京都\t1\tテスト1\t未確定\t\t\t\t\t\t\t\t\t\t\t\t\t"_s,
        u"京都\t2\tテスト2\t3・4同着-7\t18\t○\t450\t22\t○\t3000\t24\t○\t2300\t60\t○\t17800\t返還不明"_s,
    }));

    options = {};
    options.ranks = true;
    const QStringList ranks = runCommand(options, 0);
    ASSERT_EQ(ranks.size(), 5);
    EXPECT_EQ(ranks[1], u"全体\t4\t25.0\t50.0\t50.0\t25.0\t50.0\t50.0\t25.0\t25.0\t75.0"_s);

    options = {};
    options.shape = u"quinella=2x5,trio=none,exacta=none,trifecta=none"_s;
    const QStringList shaped = runCommand(options, 0);
    ASSERT_EQ(shaped.size(), 4);
    EXPECT_EQ(shaped[0], u"形\tquinella=2x5,trio=none,exacta=none,trifecta=none,debut=no"_s);
    EXPECT_EQ(shaped[2], u"馬連\t3\t21\t2100\t1230\t-870\t1\t33.3\t58.6\t2\t1230\t1\t0\t0"_s);
}

TEST(RaceClasses, AreNamedAsPeopleWriteThem)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"00001", u"新馬"},      {u"00002", u"未出走"},      {u"00003", u"未勝利"},
        {u"00004", u"オープン"},  {u"05000", u"５００万下"}, {u"10000", u"１０００万下"},
        {u"16000", u"１６００万下"}, {u"", u""},              {u"abc", u"abc"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(rfpro::RaceClassName(QString::fromUtf16(code)), QString::fromUtf16(name)) << QString::fromUtf16(code).toStdString();
}

// A day's venues stand as the main window showed them (the race file's order), a day recorded
// before the history kept that order in the JRA's; the groups by venue follow, and the classes
// run from the lowest up to オープン.
TEST_F(HistoryTest, VenuesStandAsTheMainWindowShowedThemAndClassesFromTheLowestUp)
{
    recordDay({{u"20020119"_s, u"小倉"_s, u"10"_s, 1, u"00004"_s, 1, u"10:00"_s},
               {u"20020119"_s, u"京都"_s, u"08"_s, 1, u"16000"_s, 1, u"10:05"_s},
               {u"20020119"_s, u"小倉"_s, u"10"_s, 2, u"00002"_s, 1, u"10:30"_s}});
    recordDay({{u"20020120"_s, u"小倉"_s, u"10"_s, 1, u"00003"_s, 1, u"10:00"_s},
               {u"20020120"_s, u"京都"_s, u"08"_s, 1, u"05000"_s, 1, u"10:05"_s}});
    const rfpro::DateRange range{u"20020119"_s, u"20020120"_s};
    const auto names = [](const std::vector<rfpro::FigureRow>& rows) {
        QStringList list;
        for (const rfpro::FigureRow& row : rows)
            list << row.name;
        return list;
    };
    {
        const rfpro::HistoryData data = rfpro::LoadHistory(history(), range);
        EXPECT_EQ(rfpro::DayVenues(data, u"20020119"_s), (QStringList{u"小倉"_s, u"京都"_s}));
        QStringList races;
        for (std::size_t i : rfpro::RacesOfDay(data, u"20020119"_s))
            races << data.races[i].basyo + QString::number(data.races[i].rno);
        EXPECT_EQ(races, (QStringList{u"小倉1"_s, u"小倉2"_s, u"京都1"_s}));
        const auto outcomes = rfpro::ScoreRaces(data);
        EXPECT_EQ(names(rfpro::Summarize(data, outcomes, rfpro::Grouping::Venue)),
                  (QStringList{u"小倉"_s, u"京都"_s, u"合計"_s}));
        EXPECT_EQ(names(rfpro::Summarize(data, outcomes, rfpro::Grouping::Class)),
                  (QStringList{u"未出走"_s, u"未勝利"_s, u"５００万下"_s, u"１６００万下"_s, u"オープン"_s, u"合計"_s}));
    }
    // Days recorded before the order was kept.
    history().database().execute(u"UPDATE H_days SET venues = ''"_s);
    const rfpro::HistoryData before = rfpro::LoadHistory(history(), range);
    EXPECT_EQ(rfpro::DayVenues(before, u"20020119"_s), (QStringList{u"京都"_s, u"小倉"_s}));
    EXPECT_EQ(names(rfpro::Summarize(before, rfpro::ScoreRaces(before), rfpro::Grouping::Venue)),
              (QStringList{u"京都"_s, u"小倉"_s, u"合計"_s}));
}

TEST_F(HistoryTest, TheCommandRefusesWhatItCannotRead)
{
    threeDays();
    rfpro::gDb.reset();
    struct Case
    {
        const char* what;
        rfpro::HistoryCommandOptions options;
        int code;
        const char16_t* message;
    };
    const Case cases[] = {
        {"a date that does not exist", {u"20020230"_s}, 2, u"--from には YYYYMMDD の日付を指定してください"},
        {"a range the wrong way round", {u"20020112"_s, u"20020105"_s}, 2, u"rfpro history: 開始日（--from）が終了日（--to）より後です。"},
        {"an unknown grouping", {{}, {}, u"week"_s}, 2, u"--by は day, month"},
        {"a shape that cannot be read", {{}, {}, {}, u"quinella=2"_s}, 2, u"--shape が読めません"},
        {"a day without a record", {{}, {}, {}, {}, u"20020107"_s}, 1, u"20020107 の記録がありません"},
    };
    for (const Case& c : cases) {
        QString errors;
        EXPECT_TRUE(runCommand(c.options, c.code, &errors).isEmpty()) << c.what;
        EXPECT_TRUE(errors.contains(QString::fromUtf16(c.message))) << c.what << ": " << errors.toStdString();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
