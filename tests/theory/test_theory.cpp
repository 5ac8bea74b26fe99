// SPDX-License-Identifier: GPL-3.0-or-later
// A theory's text, and its terms worked out within a race: transforms, filters, and what makes a
// race not computable.

#include "theory/adopted.h"
#include "theory/dataset.h"
#include "theory/evaluate.h"
#include "theory/theory.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace rfpro::theory;

namespace {

// The text must carry every term field, every filter and the fitted range, so that parsing it
// gives back an equal theory.
TEST(TheoryText, WrittenAndReadBack)
{
    Theory theory;
    theory.name = u"先行重視"_s;
    Term speed{u"前走タイム差"_s, Transform::ZScore, {}, -0.75};
    speed.filter.surface = Surface::Turf;
    speed.filter.distanceMin = 1000;
    speed.filter.distanceMax = 1600;
    speed.filter.venue = u"中山"_s;
    Term odds{u"予想単勝"_s, Transform::Log, {}, -1};
    odds.filter.fieldMin = 8;
    odds.filter.pattern = 3;
    odds.filter.raceClass = u"00003"_s;
    // Four terms: two with no filter, one with surface, distance and venue filters, and one with
    // class, pattern and a minimum field size only.
    theory.terms = {{u"総合率"_s, Transform::AsIs, {}, 1}, speed, odds, {u"スピード"_s, Transform::Rank, {}, 0.125}};
    theory.fittedOn = u"20200105-20241228"_s;
    const QString text = TheoryText(theory);
    EXPECT_TRUE(text.contains(u"\n推定 20200105-20241228"_s)) << text.toStdString();
    // A term line is the weight, the term name, the transform name, then filters as key=value. The
    // distance bounds are joined with a hyphen.
    EXPECT_TRUE(text.contains(u"-0.75 前走タイム差 偏差 馬場=芝 距離=1000-1600 場=中山"_s)) << text.toStdString();
    // A field size with a minimum and no maximum is written as an open range ending in a hyphen.
    EXPECT_TRUE(text.contains(u"クラス=00003 パターン=3 頭数=8-"_s)) << text.toStdString();
    QString error;
    const auto read = ParseTheory(text, u"a.txt"_s, &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(*read, theory);
    // A person's hand: full-width spaces, comments and blank lines.
    const auto hand = ParseTheory(u"# 自作\n理論　手書き\n\n  2\u3000総合率 # 主\n-1 予想単勝 順位\n"_s, u"b.txt"_s, &error);
    ASSERT_TRUE(hand) << error.toStdString();
    EXPECT_EQ(hand->name, u"手書き"_s);
    ASSERT_EQ(hand->terms.size(), 2u);
    EXPECT_EQ(hand->terms[1].transform, Transform::Rank);
    EXPECT_EQ(hand->terms[1].weight, -1);
    // The built-in text reads as the built-in.
    const auto standard = ParseTheory(TheoryText(StandardTheory()), u"標準.txt"_s, &error);
    ASSERT_TRUE(standard) << error.toStdString();
    // Reading the built-in's own text under the name 標準 marks the theory as built-in.
    EXPECT_TRUE(standard->builtin);
}

// Each bad text must be refused. The first case shows that messages start with the file name and
// the line.
TEST(TheoryText, FaultsNameTheirLine)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* message;
    } cases[] = {
        {u"理論 a\nx 総合率\n", u"a.txt: 2 行目: 行は「重み 項目"},
        {u"理論 a\n1\n", u"2 行目: 重みの後に項目がありません"},
        {u"理論 a\n1 総合率 馬場=砂\n", u"2 行目: 馬場は 芝・ダート・障害"},
        {u"理論 a\n1 総合率 距離=1600-1000\n", u"距離は 1000-1600"},
        {u"理論 a\n1 総合率 頭数=20\n", u"頭数は"},
        {u"理論 a\n1 総合率 パターン=2\n", u"パターンは 1・3・4"},
        {u"理論 a\n1 総合率 天気=晴\n", u"条件「天気」はありません"},
        {u"理論 a\n1 総合率 場=中山 順位\n", u"変換「順位」は項目のすぐ後"},
        {u"理論 a\n1 総合率 ならべ\n", u"「ならべ」が読めません"},
        {u"1 総合率\n", u"a.txt: 「理論 名前」の行がありません"},
        {u"理論 a\n", u"項目の行がありません"},
        {u"理論 a\n理論 b\n1 総合率\n", u"2 行目: 「理論」の行が二つ"},
        {u"理論 a/b\n1 総合率\n", u"使えない文字"},
        {u"理論 標準\n2 総合率\n", u"組み込みの理論で、変えられません"},
        {u"理論 a\n推定 2020-2024\n1 総合率\n", u"2 行目: 「推定」の行は「推定 20200105-20241228」"},
        {u"理論 a\n推定 20200105-20241228\n推定 20200105-20241228\n1 総合率\n", u"3 行目: 「推定」の行が二つ"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(ParseTheory(QString::fromUtf16(c.text), u"a.txt"_s, &error)) << QString::fromUtf16(c.text).toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf16(c.message))) << error.toStdString();
    }
}

// Two races of a day: 中山 1R (4 runners, pattern 1, class 00003) and 京都 1R (3 runners,
// pattern 4), with a column "x" and a column "odds".
Dataset smallDataset()
{
    std::vector<rfpro::HistoryRace> races(2);
    // Both races run on the same day, set by one chained assignment.
    races[0].ymd = races[1].ymd = u"20020105"_s;
    races[0].basyo = u"中山"_s;
    races[0].rno = 1;
    races[0].raceClass = u"00003"_s;
    races[0].pattern = 1;
    races[0].runners = 4;
    races[1].basyo = u"京都"_s;
    races[1].rno = 1;
    races[1].raceClass = u"00005"_s;
    races[1].pattern = 4;
    races[1].runners = 3;
    rfpro::HistoryData history;
    history.races = std::move(races);
    history.results = std::vector<rfpro::RaceResult>(2);
    Dataset data;
    data.begin(history);
    // Only 1R is given a surface and a distance. 京都 gets a default DataRace, which the surface
    // filter cannot judge.
    DataRace turf;
    turf.surface = std::uint8_t(Surface::Turf);
    turf.distance = 1200;
    data.addRace(turf, {1, 2, 3, 4});
    data.addRace({}, {1, 2, 3});
    // Two runners share x = 1, to test how ranking handles ties.
    const double x[] = {3, 1, 4, 1};
    const double odds[] = {2.0, 5.0, 10.0, 20.0};
    for (std::size_t i = 0; i < 4; ++i) {
        data.set(u"x"_s, 0, i, x[i]);
        data.set(u"odds"_s, 0, i, odds[i]);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        data.set(u"x"_s, 1, i, double(i));
        // 京都's odds are 3, 3, 0; the 0 is what makes a log of the odds impossible there.
        data.set(u"odds"_s, 1, i, i == 2 ? 0.0 : 3.0);
    }
    return data;
}

// Each transform is applied to x = {3, 1, 4, 1} in 1R, and checked value by value against numbers
// worked out by hand.
TEST(Terms, TransformedWithinTheRace)
{
    const Dataset data = smallDataset();
    struct Case
    {
        Transform transform;
        // Rank counts the lower values and adds one. Both 1s get 1, the 3 gets 3 (not 2), and the
        // 4 gets 4.
        std::array<double, 4> expected;
    } cases[] = {
        {Transform::AsIs, {3, 1, 4, 1}},
        {Transform::Rank, {3, 1, 4, 1}},        // the two 1s share the first place
        {Transform::DiffMean, {0.75, -1.25, 1.75, -1.25}},
        // mean 2.25, variance (0.5625 + 1.5625 + 3.0625 + 1.5625) / 4 = 1.6875
        {Transform::ZScore, {0.75 / std::sqrt(1.6875), -1.25 / std::sqrt(1.6875), 1.75 / std::sqrt(1.6875), -1.25 / std::sqrt(1.6875)}},
        {Transform::Log, {std::log(3.0), 0, std::log(4.0), 0}},
    };
    for (const Case& c : cases) {
        double out[4];
        ASSERT_TRUE(TermValues({u"x"_s, c.transform, {}, 1}, data.column(u"x"_s), data, 0, out));
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-12) << TransformName(c.transform).toStdString() << " " << i;
    }
}

TEST(Terms, FiltersAndWhatCannotBeWorkedOut)
{
    const Dataset data = smallDataset();
    double out[4];
    // A log of 0 (京都's third runner's odds) cannot be worked out; as it is, it can.
    EXPECT_FALSE(TermValues({u"odds"_s, Transform::Log, {}, 1}, data.column(u"odds"_s), data, 1, out));
    EXPECT_TRUE(TermValues({u"odds"_s, Transform::AsIs, {}, 1}, data.column(u"odds"_s), data, 1, out));
    // A term that no runner has.
    EXPECT_FALSE(TermValues({u"RATING"_s, Transform::AsIs, {}, 1}, data.column(u"RATING"_s), data, 0, out));

    Term turf{u"x"_s, Transform::AsIs, {}, 1};
    turf.filter.surface = Surface::Turf;
    EXPECT_TRUE(TermValues(turf, data.column(u"x"_s), data, 0, out));
    EXPECT_EQ(out[2], 4);
    // 京都's day did not keep its surface.
    EXPECT_FALSE(TermValues(turf, data.column(u"x"_s), data, 1, out));
    Term kyoto{u"x"_s, Transform::AsIs, {}, 1};
    kyoto.filter.venue = u"京都"_s;
    // A race the venue filter excludes still succeeds, with every value zeroed.
    ASSERT_TRUE(TermValues(kyoto, data.column(u"x"_s), data, 0, out));
    EXPECT_EQ(out[0] + out[1] + out[2] + out[3], 0) << "a race the filter leaves out gets nothing from the term";
    Term sprint{u"x"_s, Transform::AsIs, {}, 1};
    sprint.filter.distanceMin = 1400;
    // 1R's distance of 1200 is below the 1400 minimum, so it is zeroed like an excluded race.
    ASSERT_TRUE(TermValues(sprint, data.column(u"x"_s), data, 0, out));
    EXPECT_EQ(out[2], 0);
    Term field{u"x"_s, Transform::AsIs, {}, 1};
    field.filter.fieldMax = 3;
    field.filter.pattern = 4;
    // 京都 has 3 runners and pattern 4, so both filters pass and its third runner keeps x = 2.
    ASSERT_TRUE(TermValues(field, data.column(u"x"_s), data, 1, out));
    EXPECT_EQ(out[2], 2);

    // Ordering: highest value first, equal values by horse number; a race it cannot work out
    // gets no order and is counted.
    Theory theory{u"t"_s, {{u"x"_s, Transform::AsIs, {}, 1}, {u"odds"_s, Transform::Log, {}, -0.001}}};
    // Each score is x − 0.001·log(odds). For 1R the scores are 4 − log10/1000 (horse 3), 3 −
    // log2/1000 (horse 1), then the two x = 1 runners, ordered by their odds terms.
    const Evaluation eval = Evaluate(theory, data, 0, 2);
    EXPECT_EQ(eval.ranked[0][0], 3);
    EXPECT_EQ(eval.ranked[0][1], 1);
    EXPECT_EQ(eval.ranked[0][2], 2); // 1 - log(5)/1000 beats 1 - log(20)/1000
    EXPECT_EQ(eval.ranked[0][3], 4);
    EXPECT_EQ(eval.computable[1], 0);
    // 京都 needs log(0), so it gets no order (0 in the first slot) and is counted once.
    EXPECT_EQ(eval.ranked[1][0], 0);
    EXPECT_EQ(eval.notComputable, 1);
    // Both weights are 0, so no figures are needed and every score is equal. The order falls back
    // to horse number: 1, 2, 3.
    Theory tied{u"t"_s, {{u"x"_s, Transform::Rank, {}, 0}, {u"馬番"_s, Transform::AsIs, {}, 0}}};
    const Evaluation flat = Evaluate(tied, data, 0, 2);
    EXPECT_EQ(flat.notComputable, 0) << "a term weighed 0 needs no figures";
    EXPECT_EQ(flat.ranked[1][0], 1);
    EXPECT_EQ(flat.ranked[1][2], 3);
}

} // namespace

namespace {

// The formations of a shape over an order: the standard shape gives the main window's own rows
// (SelectionRows), whatever the order and the race; another shape its own sizes.
TEST(Formations, TheStandardShapeGivesTheMainWindowsRows)
{
    // A full order of 1–8, a partial order of three horses, a shuffled order of sixteen, and an
    // empty order.
    rfpro::RankedRunners eight{}, three{}, shuffled{};
    for (int i = 0; i < 8; ++i)
        eight[std::size_t(i)] = i + 1;
    three[0] = 2, three[1] = 7, three[2] = 1;
    const int order[] = {12, 3, 15, 1, 8, 9, 10, 2, 4, 5, 6, 7, 11, 13, 14, 16};
    for (std::size_t i = 0; i < 16; ++i)
        shuffled[i] = order[i];
    // Every order is checked against both classes and three race numbers, so the standard shape
    // must agree with SelectionRows in every combination.
    for (const auto& ranked : {eight, three, shuffled, rfpro::RankedRunners{}}) {
        for (const QString& raceClass : {u"00003"_s, u"00001"_s}) {
            for (int rno : {1, 9, 12})
                EXPECT_EQ(ShapeSelectionRows(ranked, raceClass, rno, 9, rfpro::Shape::Standard()),
                          rfpro::SelectionRows(ranked, raceClass, rno, 9))
                    << raceClass.toStdString() << " " << rno;
        }
    }
    const auto shape = rfpro::Shape::Parse(u"quinella=2x5,trio=none,exacta=1x3,trifecta=1x2x3:all,debut=yes"_s, nullptr);
    ASSERT_TRUE(shape);
    const auto rows = ShapeSelectionRows(shuffled, u"00001"_s, 1, 9, *shape);
    // With quinella 2x5, row 1 holds the first two of the order and row 2 the first five. The
    // numbers are padded to two places and joined by commas.
    EXPECT_EQ(rows[1], u"12, 3"_s);
    EXPECT_EQ(rows[2], u"12, 3,15, 1, 8"_s);
    // trio=none leaves its row empty.
    EXPECT_EQ(rows[5], QString());
    // Exacta 1x3 puts the first pick on the first-place row and the first three on the
    // second-place row; trifecta 1x2x3 does the same on its first- and third-place rows.
    EXPECT_EQ(rows[9], u"１着12"_s);
    EXPECT_EQ(rows[10], u"２着12, 3,15"_s);
    EXPECT_EQ(rows[13], u"１着12"_s);
    EXPECT_EQ(rows[15], u"３着12, 3,15"_s);
}

} // namespace
