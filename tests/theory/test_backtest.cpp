// SPDX-License-Identifier: GPL-3.0-or-later
// Theories over a recorded history: 標準 gives the history's own figures, other orders are
// scored by the same formations, a theory without its figures buys nothing and says so.

#include "history/figures.h"
#include "history/historyfixture.h"
#include "theory/dataset.h"
#include "theory/evaluate.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace rfpro::theory;
using rfpro::test::HistoryTest;

namespace {

void expectSameFigures(const std::vector<rfpro::FigureRow>& a, const std::vector<rfpro::FigureRow>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].name.toStdString());
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].figures.races, b[i].figures.races);
        EXPECT_EQ(a[i].figures.tickets, b[i].figures.tickets);
        EXPECT_EQ(a[i].figures.stake, b[i].figures.stake);
        EXPECT_EQ(a[i].figures.payback, b[i].figures.payback);
        EXPECT_EQ(a[i].figures.hits, b[i].figures.hits);
        EXPECT_EQ(a[i].figures.longestLosingRun, b[i].figures.longestLosingRun);
        EXPECT_EQ(a[i].figures.best, b[i].figures.best);
    }
}

TEST_F(HistoryTest, TheStandardTheoryGivesTheHistorysFigures)
{
    threeDays();
    const rfpro::HistoryData history = rfpro::LoadHistory(this->history(), {});
    const Dataset data = LoadDataset(this->history(), {});
    ASSERT_EQ(data.races().size(), history.races.size());
    EXPECT_EQ(data.runnerCount(), 5u * 8u);
    for (rfpro::Grouping grouping : rfpro::kGroupings) {
        const BackTest test = RunBackTest(StandardTheory(), data, {}, rfpro::Shape::Standard(), grouping);
        expectSameFigures(test.rows, rfpro::Summarize(history, rfpro::ScoreRaces(history), grouping));
        EXPECT_EQ(test.notComputable, 0);
    }
    const BackTest test = RunBackTest(StandardTheory(), data, {}, rfpro::Shape::Standard());
    const auto ranks = rfpro::RankingRecord(history);
    ASSERT_EQ(test.ranks.size(), ranks.size());
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        EXPECT_EQ(test.ranks[i].races, ranks[i].races);
        EXPECT_EQ(test.ranks[i].finishes, ranks[i].finishes);
    }
    // The predicted odds (1.5 × horse number here), lowest first, give the same order.
    const Theory odds{u"オッズ"_s, {{u"予想単勝"_s, Transform::AsIs, {}, -1}}};
    expectSameFigures(RunBackTest(odds, data, {}, rfpro::Shape::Standard()).rows, test.rows);

    // The first pick, horse 1, won the debut race only of the four settled races (京都 1R has
    // no payout row); the reverse order's horse 8 won none.
    EXPECT_EQ(test.firstPick.races, 4);
    EXPECT_EQ(test.firstPick.wins, 1);
    EXPECT_EQ(test.firstPick.priced, 0) << "no real odds were downloaded";
    const Theory reverse{u"逆"_s, {{u"馬番"_s, Transform::AsIs, {}, 1}}};
    const BackTest back = RunBackTest(reverse, data, {u"20020105"_s, u"20020105"_s}, rfpro::Shape::Standard());
    EXPECT_EQ(back.races, 2);
    EXPECT_EQ(back.firstPick.wins, 0);
    EXPECT_EQ(back.data.races[0].ranked[0], 8);
    // 中山 1R finished 2-5-8. Quinella 4x7 in the reverse order: {8,7,6,5} × {8..2}, the 6 pairs
    // within {5..8} and the 4 × 3 with one of 2, 3, 4: 18 tickets; 2-5 is one of them (1230 yen). Trio {8,7,6,5}×{8,7,6,5}×{8..2}: 2-5-8 is
    // one (5000 yen). 中山 2R (6-1-3): 1 is in no line, nothing won.
    const auto& race1 = back.outcomes[0];
    EXPECT_EQ(race1[rfpro::Quinella].tickets, 18);
    EXPECT_EQ(race1[rfpro::Quinella].payback, 1230);
    EXPECT_EQ(race1[rfpro::Trio].payback, 5000);
    const auto& race2 = back.outcomes[1];
    for (const auto& bet : race2)
        EXPECT_EQ(bet.payback, 0);
}

TEST_F(HistoryTest, ATheoryWithoutItsFiguresBuysNothingAndSaysSo)
{
    threeDays();
    const Dataset data = LoadDataset(history(), {});
    const Theory theory{u"RT"_s, {{u"RATING"_s, Transform::AsIs, {}, 1}, {u"総合率"_s, Transform::AsIs, {}, 1}}};
    const BackTest test = RunBackTest(theory, data, {}, rfpro::Shape::Standard());
    EXPECT_EQ(test.races, 5);
    EXPECT_EQ(test.notComputable, 5);
    EXPECT_EQ(test.missingTerms, QStringList{u"RATING"_s});
    EXPECT_EQ(test.rows.back().figures.stake, 0);
    EXPECT_EQ(test.firstPick.races, 0);
}

} // namespace
