// SPDX-License-Identifier: GPL-3.0-or-later
// Breakdowns read back from the store after a real import: for every runner of the sample days
// the breakdown's figures are the stored ones, and the explain command prints them.

#include "analysis/explain.h"
#include "support/importedday.h"

#include <QTextStream>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each test of this fixture runs once per sample day: the parameter, true for the maximal day and
// false for the ordinary one, goes to importDay. Every case therefore starts from a fresh database
// with the day, the user's marks and the odds imported.
class ImportedDay : public rfpro::test::ImportedDayTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override { importDay(GetParam()); }
};

// Walks every stored runner in race and horse-number order. For each, the breakdown read back must
// give exactly the stored base index, total and pick, and the same display text the stored figures
// format to.
TEST_P(ImportedDay, EveryBreakdownGivesTheStoredFigures)
{
    // ranked counts runners whose breakdown has an index part; withPoints counts those whose total
    // differs from the base. The final checks require both to be above zero, so the loop cannot
    // pass with no ranked runner, or with the user's points changing no total.
    int ranked = 0;
    int withPoints = 0;
    auto runners = db().snapshot(u"SELECT RACECD, umaban, 基準指数, 総合率, WP FROM W_DEN2 ORDER BY RACECD, umaban"_s);
    ASSERT_GT(runners.recordCount(), 0u);
    for (; !runners.eof(); runners.moveNext()) {
        const QString race = runners.field(0).toString();
        const int umaban = runners.field(1).toInt();
        // Tags every failure with the race code and horse number, so a mismatch names its runner.
        const std::string where = race.toStdString() + " " + std::to_string(umaban);
        const auto b = rfpro::ExplainStoredRunner(race, umaban);
        ASSERT_TRUE(b) << where;
        // With no index part, both stored figures must be zero. With one, they must equal the
        // breakdown's figures bit for bit, since EXPECT_EQ compares the doubles exactly.
        if (b->index) {
            ++ranked;
            // The same function computed the stored values: equal to the last bit.
            EXPECT_EQ(b->index->base, runners.field(2).toDouble()) << where;
            EXPECT_EQ(b->index->total, runners.field(3).toDouble()) << where;
            // The comparison gives 1 or 0, so this counts the runners whose points moved the
            // total.
            withPoints += b->index->total != b->index->base;
        } else {
            EXPECT_EQ(runners.field(2).toDouble(), 0) << where;
            EXPECT_EQ(runners.field(3).toDouble(), 0) << where;
        }
        // The pick follows the same rule: with no pick part, the stored WP must be 0.
        if (b->pick) {
            EXPECT_EQ(b->pick->pick, runners.field(4).toLongLong()) << where;
        } else {
            EXPECT_EQ(runners.field(4).toLongLong(), 0) << where;
        }
        // The shown texts must equal what BaseIndexText and TotalText make of the stored figures.
        // This holds for runners without an index too, where those figures are 0.
        EXPECT_EQ(b->baseShown, rfpro::BaseIndexText(runners.field(2).toDouble())) << where;
        EXPECT_EQ(b->totalShown, rfpro::TotalText(runners.field(3).toDouble())) << where;
    }
    EXPECT_GT(ranked, 0);
    EXPECT_GT(withPoints, 0);
}

// Names the two instances MaximalDay and OrdinaryDay after the parameter, so a failure says which
// sample day it came from.
INSTANTIATE_TEST_SUITE_P(SampleDays, ImportedDay, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("MaximalDay") : std::string("OrdinaryDay");
                         });

// run clears both buffers before each call, so m_out and m_err hold only the latest command's
// output. It flushes both streams before returning, so the text is in the strings when the test
// reads them.
class ExplainCommand : public ImportedDay
{
protected:
    int run(const QString& venue, int race, int umaban)
    {
        m_out.clear();
        m_err.clear();
        QTextStream out(&m_out);
        QTextStream err(&m_err);
        const int code = rfpro::PrintExplainedRunner(venue, race, umaban, out, err);
        out.flush();
        err.flush();
        return code;
    }
    QString m_out;
    QString m_err;
};

// Every output line must split into exactly three tab-separated fields. Only the 基準指数 and 総合率
// lines are collected, in the order printed. They must match 中山 11R horse 2's stored figures,
// formatted as on the card.
TEST_P(ExplainCommand, PrintsOnePartALineWithTheCardsFigures)
{
    ASSERT_EQ(run(u"中山"_s, 11, 2), 0) << m_err.toStdString();
    const QStringList lines = m_out.split(u'\n', Qt::SkipEmptyParts);
    // The join takes the card's race code to be the venue table's RACECD with '11' appended, to
    // find race 11 at 中山.
    auto stored = db().snapshot(u"SELECT d.基準指数, d.総合率 FROM W_DEN2 d JOIN T_kaisaiti k "
                                "ON d.RACECD = k.RACECD || '11' WHERE k.kaisaiti = '中山' AND d.umaban = 2"_s);
    ASSERT_FALSE(stored.eof());
    QStringList figures;
    for (const QString& line : lines) {
        const QStringList fields = line.split(u'\t');
        ASSERT_EQ(fields.size(), 3) << line.toStdString();
        if (fields[0] == u"基準指数" || fields[0] == u"総合率")
            figures << fields[1];
    }
    // The list comparison also checks the order: the base index line must come before the total
    // line.
    EXPECT_EQ(figures, (QStringList{rfpro::BaseIndexText(stored.field(0).toDouble()),
                                    rfpro::TotalText(stored.field(1).toDouble())}));

    // A debut race says why it shows no figures.
    ASSERT_EQ(run(u"中山"_s, 3, 1), 0);
    // startsWith requires the status line, with its reason, to be the first thing printed.
    EXPECT_TRUE(m_out.startsWith(u"状態\t計算なし\t新馬戦"_s)) << m_out.toStdString();
}

// Each bad case must exit with 1 and put its reason on the error stream. run clears m_out, so the
// final check covers only the last call.
TEST_P(ExplainCommand, BadInputSaysWhatWasWrong)
{
    EXPECT_EQ(run(u"東京"_s, 11, 1), 1);
    EXPECT_TRUE(m_err.contains(u"「東京」の11Rはありません"_s)) << m_err.toStdString();
    EXPECT_EQ(run(u"中山"_s, 11, 19), 1);
    EXPECT_TRUE(m_err.contains(u"馬番19の馬はいません"_s)) << m_err.toStdString();
    EXPECT_TRUE(m_out.isEmpty());
}

// The command tests run only on the ordinary sample day, whose 中山 races 3 and 11 the cases above
// name.
INSTANTIATE_TEST_SUITE_P(SampleDay, ExplainCommand, ::testing::Values(false));

} // namespace
