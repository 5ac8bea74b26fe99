// SPDX-License-Identifier: GPL-3.0-or-later
#include "rating/kaime.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using rfpro::RankedRunners;

namespace {

// Fills the fixed-size array from the front. {} zero-initialises the rest, so unused slots read 0;
// this is how ranked({}) gives an all-zero field.
RankedRunners ranked(std::initializer_list<int> numbers)
{
    RankedRunners r{};
    std::size_t i = 0;
    for (int n : numbers)
        r[i++] = n;
    return r;
}

// One field of ranked horse numbers, with the text that each of the ten listed rows of
// SelectionRows must hold.
struct KaimeCase
{
    const char* name;
    RankedRunners runners;
    // rows 2, 3, 6, 7, 8, 10, 11, 14, 15, 16 of the grid
    std::array<const char16_t*, 10> lines;
};

class MakeKaimeTest : public ::testing::TestWithParam<KaimeCase>
{
};

TEST_P(MakeKaimeTest, Lines)
{
    const KaimeCase& c = GetParam();
    // Class 00500 and race 12. The race number matters because the trifecta rows 14 to 16 are
    // filled only from race 9 on, as the later test shows.
    const auto rows = rfpro::SelectionRows(c.runners, u"00500"_s, 12, 9);
    const int rowNumbers[10] = {2, 3, 6, 7, 8, 10, 11, 14, 15, 16};
    // Row numbers are 1-based, hence the -1 when indexing the result.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(rows[std::size_t(rowNumbers[i] - 1)], QString::fromUtf16(c.lines[std::size_t(i)])) << "row " << rowNumbers[i];
    // These six rows stay empty for every field size in the cases.
    for (int row : {1, 4, 5, 9, 12, 13})
        EXPECT_TRUE(rows[std::size_t(row - 1)].isEmpty()) << "row " << row;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, MakeKaimeTest,
    ::testing::Values(
        KaimeCase{"three", ranked({5, 12, 1}),
                  {u" 5,12, 1", u" 5,12, 1", u" 5,12, 1", u" 5,12, 1", u" 5,12, 1", u"１着 5,12, 1", u"２着 5,12, 1",
                   u"１着 5,12, 1, 0", u"２着 5,12, 1, 0", u"３着 5,12, 1"}},
        KaimeCase{"five", ranked({3, 1, 4, 5, 2}),
                  {u" 3, 1, 4, 5", u" 3, 1, 4, 5, 2", u" 3, 1, 4, 5", u" 3, 1, 4, 5", u" 3, 1, 4, 5, 2",
                   u"１着 3, 1, 4, 5", u"２着 3, 1, 4, 5, 2", u"１着 3, 1, 4, 5", u"２着 3, 1, 4, 5",
                   u"３着 3, 1, 4, 5, 2"}},
        KaimeCase{"seven", ranked({7, 6, 5, 4, 3, 2, 1}),
                  {u" 7, 6, 5, 4", u" 7, 6, 5, 4, 3, 2, 1", u" 7, 6, 5, 4", u" 7, 6, 5, 4", u" 7, 6, 5, 4, 3, 2, 1",
                   u"１着 7, 6, 5, 4", u"２着 7, 6, 5, 4, 3, 2, 1", u"１着 7, 6, 5, 4", u"２着 7, 6, 5, 4",
                   u"３着 7, 6, 5, 4, 3, 2, 1"}},
        KaimeCase{"eighteen", ranked({18, 10, 3, 11, 1, 2, 4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17}),
                  {u"18,10, 3,11", u"18,10, 3,11, 1, 2, 4", u"18,10, 3,11", u"18,10, 3,11", u"18,10, 3,11, 1, 2, 4",
                   u"１着18,10, 3,11", u"２着18,10, 3,11, 1, 2, 4", u"１着18,10, 3,11", u"２着18,10, 3,11",
                   u"３着18,10, 3,11, 1, 2, 4"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Class 00001 and an all-zero field both give no rows at all. Race 8 fills index 1 but leaves
// indexes 13 to 15, the trifecta rows, empty; race 9 fills index 13.
TEST(SelectionRows, NothingForDebutRacesOrRacesWithoutRunnersAndTrifectaOnlyLate)
{
    const RankedRunners five = ranked({3, 1, 4, 5, 2});
    for (const QString& line : rfpro::SelectionRows(five, u"00001"_s, 12, 9))
        EXPECT_TRUE(line.isEmpty());
    for (const QString& line : rfpro::SelectionRows(ranked({}), u"00500"_s, 12, 9))
        EXPECT_TRUE(line.isEmpty());

    const auto race8 = rfpro::SelectionRows(five, u"00500"_s, 8, 9);
    EXPECT_FALSE(race8[1].isEmpty());
    EXPECT_TRUE(race8[13].isEmpty() && race8[14].isEmpty() && race8[15].isEmpty());
    const auto race9 = rfpro::SelectionRows(five, u"00500"_s, 9, 9);
    EXPECT_EQ(race9[13], u"１着 3, 1, 4, 5"_s);
}

TEST(MakeKaime, EmptyField)
{
    // MakeKaime's rows are indexed by bet kind. With no runners the quinella is empty, the exacta
    // keeps only its label, and the trifecta shows four zero slots.
    const auto lines = rfpro::MakeKaime(ranked({}));
    EXPECT_EQ(lines[0][rfpro::Quinella], QString());
    EXPECT_EQ(lines[0][rfpro::Exacta], u"１着"_s);
    EXPECT_EQ(lines[0][rfpro::Trifecta], u"１着 0, 0, 0, 0"_s);
}

} // namespace
