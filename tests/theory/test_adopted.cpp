// SPDX-License-Identifier: GPL-3.0-or-later
// The adopted theory on the imported day: the formations follow its order and shape, a race it
// cannot order keeps the standard formations and says why, and 標準 gives the seed's rows back;
// the day recorded in the history keeps the formations the card showed, and which theory, and
// with the payouts the real win odds the day had.

#include "history/historystore.h"
#include "history/scoring.h"
#include "rating/kaime.h"
#include "support/importedday.h"
#include "theory/adopted.h"
#include "theory/dataset.h"
#include "theory/evaluate.h"
#include "theory/theorystore.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace rfpro::theory;

namespace {

class AdoptedTheoryTest : public rfpro::test::ImportedDayTest
{
protected:
    void SetUp() override { importDay(false); }
    // Race `rno` of 中山: its code and class.
    std::pair<QString, QString> race(int rno)
    {
        auto row = db().snapshot(u"SELECT RACECD, JYOKEN1 FROM W_DEN1 WHERE basyo = '中山' AND CAST(RACE AS INTEGER) = ?"_s, {rno});
        return {row.field(0).toString(), row.field(1).toString()};
    }
    // The race's runners by predicted odds, lowest first, equal odds by horse number.
    rfpro::RankedRunners byOdds(const QString& code)
    {
        rfpro::RankedRunners ranked{};
        auto rows = db().snapshot(u"SELECT d.umaban FROM W_DEN2 d JOIN K_odds o ON o.RACECD = d.RACECD AND o.umaban = d.umaban "
                                  "AND o.kaisu = 0 WHERE d.RACECD = ? ORDER BY o.odds, d.umaban"_s,
                                  {code});
        for (std::size_t i = 0; !rows.eof() && i < ranked.size(); rows.moveNext(), ++i)
            ranked[i] = rows.field(0).toInt();
        return ranked;
    }
};

TEST_F(AdoptedTheoryTest, TheFormationsFollowTheAdoptedTheoryAndStandardRestoresThem)
{
    const auto [code, raceClass] = race(1);
    const auto standard = rfpro::SelectionRows(rfpro::ReadRankedRunners(code), raceClass, 1, 9);
    ASSERT_FALSE(standard[1].isEmpty());
    QString note;
    EXPECT_EQ(AdoptedSelectionRows(code, raceClass, 1, 9, &note), standard);
    EXPECT_TRUE(note.isEmpty());

    QString error;
    ASSERT_TRUE(SaveTheory({u"人気順"_s, {{u"予想単勝"_s, Transform::AsIs, {}, -1}}}, &error)) << error.toStdString();
    Adopt(u"人気順"_s, rfpro::Shape::Standard());
    const auto odds = byOdds(code);
    ASSERT_NE(odds, rfpro::ReadRankedRunners(code)) << "the sample race's two orders differ";
    EXPECT_EQ(AdoptedSelectionRows(code, raceClass, 1, 9), rfpro::SelectionRows(odds, raceClass, 1, 9));
    // Another shape: its own sizes over the same order.
    Adopt(u"人気順"_s, *rfpro::Shape::Parse(u"quinella=2x5"_s, nullptr));
    const auto narrow = AdoptedSelectionRows(code, raceClass, 1, 9);
    EXPECT_EQ(narrow[2].split(u',').size(), 5);
    EXPECT_EQ(narrow[5], rfpro::SelectionRows(odds, raceClass, 1, 9)[5]);

    // A theory that needs a figure the day does not have (an own number without its file)
    // keeps the standard formations.
    ASSERT_TRUE(SaveTheory({u"速"_s, {{u"スピード"_s, Transform::AsIs, {}, 1}}}, &error));
    Adopt(u"速"_s, rfpro::Shape::Standard());
    EXPECT_EQ(AdoptedSelectionRows(code, raceClass, 1, 9, &note), standard);
    EXPECT_TRUE(note.contains(u"理論「速」ではこのレースを計算できません（スピード がありません）"_s)) << note.toStdString();
    // RATING is among the day's figures: a theory of it orders the race by it.
    ASSERT_TRUE(SaveTheory({u"RT"_s, {{u"RATING"_s, Transform::AsIs, {}, 1}}}, &error));
    Adopt(u"RT"_s, rfpro::Shape::Standard());
    note.clear();
    AdoptedSelectionRows(code, raceClass, 1, 9, &note);
    EXPECT_TRUE(note.isEmpty()) << note.toStdString();

    Adopt(u"標準"_s, rfpro::Shape::Standard());
    EXPECT_EQ(AdoptedSelectionRows(code, raceClass, 1, 9), standard);
}

TEST_F(AdoptedTheoryTest, ADayRecordedWithATheoryAdoptedKeepsItsFormations)
{
    InstallAdoptedRecording();
    QString error;
    ASSERT_TRUE(SaveTheory({u"人気順"_s, {{u"予想単勝"_s, Transform::AsIs, {}, -1}}}, &error)) << error.toStdString();
    const rfpro::Shape narrow = *rfpro::Shape::Parse(u"quinella=2x5"_s, nullptr);
    Adopt(u"人気順"_s, narrow);
    auto store = rfpro::HistoryStore::open();
    ASSERT_GT(store->recordDay(), 0);
    const auto [code, raceClass] = race(1);
    const auto odds = byOdds(code);
    const std::vector<rfpro::HistoryRace> races = store->races({}, true);
    const auto first = std::find_if(races.begin(), races.end(), [&](const auto& r) { return r.raceCode == code; });
    ASSERT_NE(first, races.end());
    // What the card showed: the theory's order, the adopted shape's lines, and what the scoring
    // reads of them.
    const auto rows = ShapeSelectionRows(odds, raceClass, 1, first->venueRaces - 3, narrow);
    EXPECT_EQ(first->kaime, rows);
    EXPECT_EQ(first->ranked, odds);
    EXPECT_EQ(first->lines, rfpro::LinesFromKaime(rows));
    EXPECT_EQ(first->kaime.rows()[2].split(u',').size(), 5);
    EXPECT_EQ(store->adoptedOn(first->ymd), std::pair(u"人気順"_s, narrow.toText()));
    // The runners keep their rank by total.
    const auto runners = store->runners(first->ymd, first->basyo, 1);
    const auto standard = rfpro::ReadRankedRunners(code);
    for (const rfpro::HistoryRunner& r : runners)
        EXPECT_EQ(standard[std::size_t(r.totalRank - 1)], r.umaban);

    // The day recorded again under 標準 has the seed's formations, as every day before theories.
    Adopt(u"標準"_s, rfpro::Shape::Standard());
    store->recordDay();
    const auto again = store->races({}, true);
    const auto same = std::find_if(again.begin(), again.end(), [&](const auto& r) { return r.raceCode == code; });
    ASSERT_NE(same, again.end());
    EXPECT_EQ(same->kaime, rfpro::SelectionRows(standard, raceClass, 1, same->venueRaces - 3));
    EXPECT_EQ(same->ranked, standard);
    EXPECT_EQ(store->adoptedOn(same->ymd), std::pair(u"標準"_s, rfpro::Shape::Standard().toText()));
    rfpro::SetAdoptedFormationSource({});
}

TEST_F(AdoptedTheoryTest, ThePayoutDownloadKeepsTheDaysRealOddsForTheories)
{
    auto store = rfpro::HistoryStore::open();
    ASSERT_GT(store->recordDay(), 0);
    const QStringList terms{u"リアル単勝"_s, u"総合率"_s};
    // Before the real odds, no day has them: a theory weighing them cannot order any race.
    EXPECT_EQ(LoadDataset(*store, {}, nullptr, &terms).column(u"リアル単勝"_s), nullptr);

    // 中山 11R: the first at twice its predicted odds, the second scratched, the third without.
    storeRace11RealOdds();
    rfpro::StoredResult paid;
    paid.ymd = u"20020105"_s;
    paid.basyo = u"中山"_s;
    paid.rno = 11;
    paid.state = rfpro::RaceState::Settled;
    paid.finish = {m_byRank[1], m_byRank[4], m_byRank[5]};
    paid.winners = {m_byRank[1]};
    paid.scratched = std::vector<int>{m_byRank[2]};
    store->recordResults({paid});

    const Dataset data = LoadDataset(*store, {}, nullptr, &terms);
    const double* real = data.column(u"リアル単勝"_s);
    ASSERT_TRUE(real);
    const int race = data.raceOf(u"20020105"_s, u"中山"_s, 11);
    ASSERT_GE(race, 0);
    const auto odds = [&](int rank) { return real[data.races()[std::size_t(race)].first + std::size_t(data.runnerOf(std::size_t(race), m_byRank[rank]))]; };
    const auto predicted = [&](int rank) {
        return db().snapshot(u"SELECT o.odds FROM K_odds o JOIN W_DEN1 r ON r.RACECD = o.RACECD WHERE o.kaisu = 0 AND r.basyo = '中山' "
                             "AND CAST(r.RACE AS INTEGER) = 11 AND o.umaban = ?"_s,
                             {m_byRank[rank]})
            .field(0)
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(odds(1), predicted(1) * 2);
    EXPECT_DOUBLE_EQ(odds(4), predicted(4));
    EXPECT_FALSE(IsKnown(odds(2))) << "scratched";
    EXPECT_FALSE(IsKnown(odds(3))) << "no real odds";
    // Another race of the day had none downloaded.
    const int first = data.raceOf(u"20020105"_s, u"中山"_s, 1);
    for (std::size_t i = 0; i < data.races()[std::size_t(first)].count; ++i)
        EXPECT_FALSE(IsKnown(real[data.races()[std::size_t(first)].first + i]));

    // The first pick as a win bet at those odds: 標準's first won at twice its predicted odds.
    const BackTest test = RunBackTest(StandardTheory(), data, {}, rfpro::Shape::Standard());
    EXPECT_EQ(test.firstPick.races, 1);
    EXPECT_EQ(test.firstPick.wins, 1);
    EXPECT_EQ(test.firstPick.priced, 1);
    EXPECT_EQ(test.firstPick.stake, 100);
    EXPECT_EQ(test.firstPick.payback, std::llround(predicted(1) * 2 * 100));
    EXPECT_EQ(test.firstPick.refunded, 0);
    // Had the first not started, its ticket would have been refunded: no race, no stake.
    paid.scratched = std::vector<int>{m_byRank[1]};
    paid.finish = {m_byRank[4], m_byRank[5], m_byRank[6]};
    paid.winners = {m_byRank[4]};
    store->recordResults({paid});
    const BackTest refunded = RunBackTest(StandardTheory(), LoadDataset(*store, {}, nullptr, &terms), {}, rfpro::Shape::Standard());
    EXPECT_EQ(refunded.firstPick.refunded, 1);
    EXPECT_EQ(refunded.firstPick.races, 0);
    EXPECT_EQ(refunded.firstPick.stake, 0);
}

} // namespace
