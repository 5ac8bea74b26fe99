// SPDX-License-Identifier: GPL-3.0-or-later
// Hand-worked breakdowns: each case's figures are worked out on paper in its comment.

#include "rating/breakdown.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using rfpro::RankingState;
using rfpro::RunnerRecord;

namespace {

// One hand-worked runner and what ExplainRunner must report for it. base and total stay empty
// where the state gives no index (blank rating, debut, race without odds). pick stays empty only
// in the debut case, so the test also checks that absent values stay absent.
struct Case
{
    const char* name;
    RunnerRecord runner;
    RankingState state;
    std::optional<double> base;  // computed base index
    std::optional<double> total; // computed total
    // Expected pick value, an integer: the 570.5 of the points cases is expected as 570, and the
    // blank rating expects -30, which is its rating 0 less its odds 30.
    std::optional<qint64> pick;
    // Display strings compared with baseShown and totalShown. They can differ for one value: 10.85
    // shows as 10.9 for the base but 10.85 for the total. The states without an index still show
    // 0.0 and 0.
    const char16_t* baseShown;
    const char16_t* totalShown;
    // One part whose line must read as given (value, and a piece of its source).
    const char16_t* part;
    const char16_t* value;
    const char16_t* source;
};

// A rated runner of a race with predicted odds.
RunnerRecord rated(double rating, double odds, int popularity, int ratingRank, double jockey = 0, double front = 0,
                   double stalk = 0, double margin = 0)
{
    // Fills every input the breakdown reads and marks both the runner and its race as having odds.
    // ratingText comes from QString::number, so 100 reads 100 with no padding. Every case uses
    // pattern 1.
    RunnerRecord r;
    r.inputs.rated = true;
    r.inputs.rating = rating;
    r.inputs.odds = odds;
    r.inputs.popularity = popularity;
    r.inputs.ratingRank = ratingRank;
    r.inputs.jockeyFigure = jockey;
    r.inputs.front = front;
    r.inputs.stalk = stalk;
    r.inputs.margin = margin;
    r.ratingText = QString::number(rating);
    r.hasOdds = true;
    r.raceHasOdds = true;
    r.venue = u"中山"_s;
    r.jockeyCode = u"J0001"_s;
    r.pattern = 1;
    return r;
}

RunnerRecord withPoints(RunnerRecord r, bool on)
{
    // Marks on the horse (Ａ, 5), the jockey (Ｂ, 3) and the sire (Ｄ, -5); the trainer has none.
    r.marks[0] = {true, u"サンプルホース"_s, 1, 5};
    r.marks[1] = {true, u"見本騎手"_s, 2, 3};
    r.marks[3] = {true, u"見本種牡馬"_s, 4, -5};
    // Points are set only when on, so the off case keeps the marks but its 加算 lines read 0. The
    // order 5, 3, 0, -5 follows marks 0 to 3, with the trainer's 0 in the third place.
    if (on)
        r.inputs.points = {5, 3, 0, -5, 0};
    return r;
}

RunnerRecord blankRating()
{
    // Starts from a rated runner so that odds and popularity are set, then clears the rated flag,
    // blanks the rating text and sets jockey figure -1. The expected state is BlankRating, with no
    // index.
    RunnerRecord r = rated(0, 30.0, 9, 0);
    r.inputs.rated = false;
    r.ratingText = u"   "_s;
    r.inputs.jockeyFigure = -1;
    return r;
}

RunnerRecord withoutOdds()
{
    // Popularity 0 and hasOdds false while the race still has odds: the runner stays Ranked with
    // base 14.1, but its popularity-rank line reads なし.
    RunnerRecord r = rated(99, 0, 0, 1, 42);
    r.hasOdds = false;
    return r;
}

RunnerRecord debut()
{
    // Rating rank 0 plus the debut flag gives state Debut, with neither an index nor a pick; its
    // WP line reads 0.
    RunnerRecord r = rated(400, 3.2, 2, 0, 12);
    r.debut = true;
    return r;
}

RunnerRecord raceWithoutOdds()
{
    // Both odds flags are false, so the state is NoRaceOdds and no index is computed, yet a pick
    // of 85 is still expected.
    RunnerRecord r = rated(85, 0, 0, 0, -1);
    r.hasOdds = false;
    r.raceHasOdds = false;
    return r;
}

const Case kCases[] = {
    // 100 + bonus 15 (TNIGE 1, TSENKO 5) + 42 - 3 + 250 (favourite at 2.5) = 404; pick 2000 + 100
    {"favourite below 8", rated(100, 2.5, 1, 1, 42, 1, 5, 3), RankingState::Ranked, 40.4, 40.4, 2100, u"40.4", u"40.4",
     u"人気加算", u"+250", u"1番人気"},
    // 80 + 50 + 200 (popularity 2 at 5.0) - 200 (rating rank 9) + 10 = 140; pick 2000 + 80
    {"second favourite of rating rank 9", rated(80, 5.0, 2, 9, 50), RankingState::Ranked, 14.0, 14.0, 2080, u"14.0",
     u"14", u"人気・RT減算", u"-200", u"RT順位9以下"},
    {"rating rank 9 gets its +10", rated(80, 5.0, 2, 9, 50), RankingState::Ranked, 14.0, 14.0, 2080, u"14.0", u"14",
     u"RT順位加算", u"+10", u"RT順位9"},
    // TNIGE 0, TSENKO 7 reads 07: no bonus. 90 + 20 - 1.5 = 108.5; the card rounds 10.85 up; pick 1000 + 90
    {"TNIGE 0", rated(90, 12.0, 5, 3, 20, 0, 7, 1.5), RankingState::Ranked, 10.85, 10.85, 1090, u"10.9", u"10.85",
     u"脚質加算", u"0", u"10未満"},
    // 70 + 93 (TNIGE 12 and TSENKO 3 read 93) + 130 capped to 100 = 263; pick 500 + 70 + 9.9 = 579.9
    {"jockey figure 130", rated(70, 9.9, 4, 2, 130, 12, 3), RankingState::Ranked, 26.3, 26.3, 580, u"26.3", u"26.3",
     u"騎手万指数", u"100", u"上限100"},
    // 60 + 21 - 1 - 0.5 + 10 (rating rank 8) = 89.5; pick 60 - 20
    {"jockey figure -1", rated(60, 20.0, 6, 8, -1, 2, 1, 0.5), RankingState::Ranked, 8.95, 8.95, 40, u"9.0", u"8.95",
     u"騎手万指数", u"-1", u"データなし"},
    // 100 = 10.0, plus 5 + 3 - 5; pick 500 + 60 + 10.5 = 570.5 rounds to the even 570
    {"user's points on", withPoints(rated(60, 10.5, 7, 4, 0, 0, 0, -40), true), RankingState::Ranked, 10.0, 13.0, 570,
     u"10.0", u"13", u"加算4", u"-5", u"種牡馬「見本種牡馬」Ｄランク（-5点）"},
    {"user's points off", withPoints(rated(60, 10.5, 7, 4, 0, 0, 0, -40), false), RankingState::Ranked, 10.0, 10.0,
     570, u"10.0", u"10", u"加算1", u"0", u"ランキング時はユーザーポイントなし"},
    {"blank rating", blankRating(), RankingState::BlankRating, {}, {}, -30, u"0.0", u"0", u"状態", u"計算なし",
     u"RATINGが空欄"},
    // 99 + 42 = 141, no popularity rank; pick 500 + 99 + 0
    {"runner without predicted odds", withoutOdds(), RankingState::Ranked, 14.1, 14.1, 599, u"14.1", u"14.1",
     u"人気順位", u"なし", u"予想オッズなし"},
    {"debut race", debut(), RankingState::Debut, {}, {}, {}, u"0.0", u"0", u"WP", u"0", u"新馬戦"},
    // the pick pass still reaches it: 85 - 0
    {"race without predicted odds", raceWithoutOdds(), RankingState::NoRaceOdds, {}, {}, 85, u"0.0", u"0", u"状態",
     u"計算なし", u"予想オッズがない"},
};

// Empty fixture, present only so that TEST_P can take a Case parameter.
class Breakdown : public ::testing::TestWithParam<Case>
{
};

TEST_P(Breakdown, HandWorked)
{
    const Case& c = GetParam();
    // ExplainRunner works from the record alone, with no database, so each case is fully described
    // by its RunnerRecord.
    const rfpro::Breakdown b = rfpro::ExplainRunner(c.runner);
    EXPECT_EQ(b.state, c.state);
    // ASSERT rather than EXPECT: when presence differs, the test stops before it dereferences an
    // empty optional.
    ASSERT_EQ(b.index.has_value(), c.base.has_value());
    if (c.base) {
        EXPECT_NEAR(b.index->base, *c.base, 1e-9);
        EXPECT_NEAR(b.index->total, *c.total, 1e-9);
    }
    ASSERT_EQ(b.pick.has_value(), c.pick.has_value());
    if (c.pick) {
        EXPECT_EQ(b.pick->pick, *c.pick);
    }
    EXPECT_EQ(b.baseShown, QString::fromUtf16(c.baseShown));
    EXPECT_EQ(b.totalShown, QString::fromUtf16(c.totalShown));

    const rfpro::BreakdownLine* found = nullptr;
    // If several lines share a part name, the last one is the one checked.
    for (const rfpro::BreakdownLine& line : b.lines) {
        if (line.part == QString::fromUtf16(c.part))
            found = &line;
    }
    ASSERT_NE(found, nullptr) << QString::fromUtf16(c.part).toStdString();
    EXPECT_EQ(found->value, QString::fromUtf16(c.value));
    // The source only has to contain the expected piece, so it may carry more text around it. The
    // whole source is printed on failure.
    EXPECT_TRUE(found->source.contains(QString::fromUtf16(c.source))) << found->source.toStdString();
    // The base index and the total always have their lines, as the card shows them.
    int figures = 0;
    for (const rfpro::BreakdownLine& line : b.lines) {
        if (line.part == u"基準指数")
            figures += line.value == b.baseShown;
        if (line.part == u"総合率")
            figures += line.value == b.totalShown;
    }
    EXPECT_EQ(figures, 2);
}

INSTANTIATE_TEST_SUITE_P(Runners, Breakdown, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             // Test parameter names may hold only letters, digits and underscores,
                             // so every other character becomes an underscore: "user's points on"
                             // becomes user_s_points_on.
                             for (char& ch : name)
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

TEST(BreakdownValues, StoredValuesReadAsTheRankingReadsThem)
{
    // FigureValue reads a null value and non-numeric text as 0, and accepts leading spaces as in "
    // 95". IsBlankValue counts spaces-only text and null as blank, but not "0".
    EXPECT_DOUBLE_EQ(rfpro::FigureValue(QVariant()), 0);
    EXPECT_DOUBLE_EQ(rfpro::FigureValue(u" 95"_s), 95);
    EXPECT_DOUBLE_EQ(rfpro::FigureValue(u"abc"_s), 0);
    EXPECT_DOUBLE_EQ(rfpro::FigureValue(2.5), 2.5);
    EXPECT_TRUE(rfpro::IsBlankValue(u"   "_s));
    EXPECT_TRUE(rfpro::IsBlankValue(QVariant()));
    EXPECT_FALSE(rfpro::IsBlankValue(u"0"_s));
}

} // namespace
