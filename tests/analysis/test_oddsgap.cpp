// SPDX-License-Identifier: GPL-3.0-or-later
// The gap between real and predicted win odds: the rule on its own, its settings, and the day's
// list over an imported sample day with real odds for one race.

#include "analysis/oddsgap.h"
#include "core/settings.h"
#include "support/importedday.h"
#include "support/recordingsink.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using rfpro::GapThresholds;
using rfpro::ValueFlag;

namespace {

// One row of the rule table: predicted and real win odds (nullopt when missing), the runner's
// total rank, and whether it has a total at all. It also holds the thresholds to apply, the
// expected gap text and the expected flag.
struct GapCase
{
    const char* name;
    std::optional<double> predicted;
    std::optional<double> real;
    int totalRank;
    bool ranked;
    GapThresholds thresholds;
    const char16_t* gapText;
    ValueFlag flag;
};

// kDefault is the default-constructed thresholds, which the settings test shows to be 1.5 for
// underrated and 0.67 for overrated. kStrict raises the first to 2.0 and lowers the second to 0.5.
const GapThresholds kDefault;
const GapThresholds kStrict{2.0, 0.5};

// The gap is real over predicted odds: 6.0/4.0 gives 1.50, 6.7/10.0 gives 0.67. A ratio at the
// threshold flags, as does 6.3/4.2, whose division lands just below 1.5. Rank 4 can be underrated
// but 5 cannot; rank 8 can be overrated but 7 cannot. Real odds of 0 show 取消 and a missing side
// shows nothing; neither flags. A runner without a total keeps its text but no flag.
const GapCase kGapCases[] = {
    {"underrated at exactly 1.5", 4.0, 6.0, 2, true, kDefault, u"1.50", ValueFlag::Underrated},
    {"a ratio the division rounds below 1.5", 4.2, 6.3, 4, true, kDefault, u"1.50", ValueFlag::Underrated},
    {"total rank 5 is not near the top", 4.0, 8.0, 5, true, kDefault, u"2.00", ValueFlag::None},
    {"overrated at 0.67", 10.0, 6.7, 8, true, kDefault, u"0.67", ValueFlag::Overrated},
    {"total rank 7 is not low", 10.0, 5.0, 7, true, kDefault, u"0.50", ValueFlag::None},
    {"no real odds", 5.0, std::nullopt, 1, true, kDefault, u"", ValueFlag::None},
    {"scratched", 5.0, 0.0, 12, true, kDefault, u"取消", ValueFlag::None},
    {"no predicted odds", std::nullopt, 9.0, 1, true, kDefault, u"", ValueFlag::None},
    {"a runner without a total", 3.0, 9.0, 1, false, kDefault, u"3.00", ValueFlag::None},
    {"stricter settings: 1.5 is no longer enough", 4.0, 6.0, 1, true, kStrict, u"1.50", ValueFlag::None},
    {"stricter settings: 0.6 is no longer enough", 10.0, 6.0, 9, true, kStrict, u"0.60", ValueFlag::None},
    {"stricter settings: 2.0 is", 4.0, 8.0, 3, true, kStrict, u"2.00", ValueFlag::Underrated},
};

class Gap : public ::testing::TestWithParam<GapCase>
{
};

TEST_P(Gap, Rule)
{
    const GapCase& c = GetParam();
    // GapOf applies the rule and GapText formats its result, so each case checks the text and the
    // flag of one call.
    const rfpro::OddsGap gap = rfpro::GapOf(c.predicted, c.real, c.totalRank, c.ranked, c.thresholds);
    EXPECT_EQ(rfpro::GapText(gap), QString::fromUtf16(c.gapText));
    EXPECT_EQ(gap.flag, c.flag);
}

// Builds each instance's name from the case text, with every character other than a letter or
// digit turned to '_', since test names allow only those and '_'. The cast to unsigned char keeps
// isalnum defined for bytes of non-ASCII text.
INSTANTIATE_TEST_SUITE_P(Runners, Gap, ::testing::ValuesIn(kGapCases), [](const ::testing::TestParamInfo<GapCase>& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

// AppFolder gives the test its own settings; RecordingSink collects the messages the reads emit.
TEST(GapSettings, RatiosComeFromTheAnalysisSectionAndBadOnesKeepTheirDefaults)
{
    rfpro::test::AppFolder folder;
    rfpro::test::RecordingSink sink;
    // With neither key written, the defaults come back and no message is recorded.
    GapThresholds t = rfpro::ReadGapThresholds();
    EXPECT_DOUBLE_EQ(t.underrated, 1.5);
    EXPECT_DOUBLE_EQ(t.overrated, 0.67);
    EXPECT_TRUE(sink.texts.isEmpty());

    rfpro::WriteSetting(u"Analysis"_s, u"UnderratedRatio"_s, u"2"_s);
    // Spaces around the number are accepted.
    rfpro::WriteSetting(u"Analysis"_s, u"OverratedRatio"_s, u" 0.5 "_s);
    t = rfpro::ReadGapThresholds();
    EXPECT_DOUBLE_EQ(t.underrated, 2.0);
    EXPECT_DOUBLE_EQ(t.overrated, 0.5);

    rfpro::WriteSetting(u"Analysis"_s, u"UnderratedRatio"_s, u"abc"_s);
    // A non-number and a negative number each fall back to their default. Each is reported in its
    // own message, underrated first, in the order the keys are read.
    rfpro::WriteSetting(u"Analysis"_s, u"OverratedRatio"_s, u"-1"_s);
    t = rfpro::ReadGapThresholds();
    EXPECT_DOUBLE_EQ(t.underrated, 1.5);
    EXPECT_DOUBLE_EQ(t.overrated, 0.67);
    ASSERT_EQ(sink.texts.size(), 2);
    EXPECT_TRUE(sink.texts[0].contains(u"UnderratedRatio の値「abc」"_s)) << sink.texts[0].toStdString();
    EXPECT_TRUE(sink.texts[1].contains(u"OverratedRatio の値「-1」"_s)) << sink.texts[1].toStdString();

    // Written by hand with a decimal comma: the file's format reads it as a list, which must
    // not pass for an empty value.
    QFile file(rfpro::SettingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Only the bad key falls back: the good overrated value is still taken, and exactly one more
    // message is recorded.
    file.write("[Analysis]\nUnderratedRatio=1,5\nOverratedRatio=0.5\n");
    file.close();
    t = rfpro::ReadGapThresholds();
    EXPECT_DOUBLE_EQ(t.underrated, 1.5);
    EXPECT_DOUBLE_EQ(t.overrated, 0.5);
    ASSERT_EQ(sink.texts.size(), 3);
    EXPECT_TRUE(sink.texts[2].contains(u"UnderratedRatio の値「1,5」は正の数ではありません"_s)) << sink.texts[2].toStdString();
}

// The ordinary sample day with real odds for 中山 11R only (storeRace11RealOdds).
class DayValues : public rfpro::test::ImportedDayTest
{
protected:
    // The real odds are stored after the import, so they belong to the day just imported.
    void SetUp() override
    {
        importDay(false);
        storeRace11RealOdds();
    }
    // Looks up a 中山 11R runner by total rank, through m_byRank's rank-to-horse-number map. Returns
    // nullptr when that runner is not in the list.
    const rfpro::ValueRunner* find(const std::vector<rfpro::ValueRunner>& list, int rank)
    {
        for (const rfpro::ValueRunner& r : list) {
            if (r.venue == u"中山" && r.race == 11 && r.umaban == m_byRank[rank])
                return &r;
        }
        return nullptr;
    }
};

TEST_F(DayValues, FlagsTheRunnersWhoseGapAndTotalRankQualify)
{
    // Lists every runner of the day, flagged or not, so its length equals the card's row count.
    const auto list = rfpro::DayValueList(GapThresholds{});
    EXPECT_EQ(list.size(), std::size_t(db().snapshot(u"SELECT count(*) FROM W_DEN2"_s).field(0).toInt()));
    // The main window's venue order, then races in order.
    EXPECT_EQ(list.front().venue, u"中山"_s);
    EXPECT_EQ(list.front().race, 1);
    EXPECT_EQ(list.back().venue, u"小倉"_s);

    // In 11R the rank-1 runner is flagged underrated and rank 10 overrated. Rank 2 is scratched
    // and unflagged, rank 3 has no gap, and rank 4 has a gap of exactly 1.0. Only 11R has real
    // odds, so these two flags are all of the day's.
    const auto* top = find(list, 1);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->totalRank, 1);
    EXPECT_EQ(top->gap.flag, ValueFlag::Underrated);
    EXPECT_EQ(find(list, 10)->gap.flag, ValueFlag::Overrated);
    EXPECT_TRUE(find(list, 2)->gap.scratched);
    EXPECT_EQ(find(list, 2)->gap.flag, ValueFlag::None);
    EXPECT_FALSE(find(list, 3)->gap.gap.has_value());
    EXPECT_DOUBLE_EQ(*find(list, 4)->gap.gap, 1.0);
    int flagged = 0;
    for (const auto& r : list)
        flagged += r.gap.flag != ValueFlag::None;
    EXPECT_EQ(flagged, 2);

    // Stricter settings leave only the runner at twice its odds.
    const auto strict = rfpro::DayValueList(GapThresholds{2.0, 0.4});
    EXPECT_EQ(find(strict, 1)->gap.flag, ValueFlag::Underrated);
    EXPECT_EQ(find(strict, 10)->gap.flag, ValueFlag::None);
}

TEST_F(DayValues, TheValueCommandPrintsTheFlaggedOrEveryRunner)
{
    QString out;
    QString err;
    {
        // The streams live in an inner block, so they are destroyed, and their text flushed into
        // out and err, before the output is read.
        QTextStream o(&out);
        QTextStream e(&err);
        // Without --all only flagged runners print: the heading, then rank 1 and rank 10 in list
        // order. Each row ends with the gap, the total rank and the verdict.
        rfpro::PrintValueList(false, o, e);
    }
    QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], u"場所\tR\t馬番\t馬名\t予想単勝\tリアル単勝\t乖離\t総合順位\t判定"_s);
    EXPECT_TRUE(lines[1].startsWith(u"中山\t11\t"_s + QString::number(m_byRank[1]) + u'\t'));
    EXPECT_TRUE(lines[1].endsWith(u"\t2.00\t1\t妙味あり"_s)) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(u"\t0.50\t10\t過剰人気"_s)) << lines[2].toStdString();

    out.clear();
    {
        QTextStream o(&out);
        QTextStream e(&err);
        rfpro::PrintValueList(true, o, e);
    }
    lines = out.split(u'\n', Qt::SkipEmptyParts);
    // With --all there is one line per runner plus the heading. The scratched runner's line
    // carries 取消, its rank 2 and an empty verdict.
    EXPECT_EQ(lines.size(), db().snapshot(u"SELECT count(*) FROM W_DEN2"_s).field(0).toInt() + 1);
    EXPECT_TRUE(out.contains(u"\t取消\t2\t\n"_s));
    EXPECT_TRUE(err.isEmpty());

    // Before the real odds, the list is its heading and the message says what to do first.
    db().execute(u"DELETE FROM K_odds WHERE kaisu = 1"_s);
    out.clear();
    {
        QTextStream o(&out);
        QTextStream e(&err);
        rfpro::PrintValueList(false, o, e);
    }
    // Only the heading line is printed; the error stream says which step to take first.
    EXPECT_EQ(out.count(u'\n'), 1);
    EXPECT_TRUE(err.contains(u"「単勝」か rfpro odds"_s)) << err.toStdString();
}

} // namespace
