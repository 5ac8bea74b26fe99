// SPDX-License-Identifier: GPL-3.0-or-later
#include "codes/codenames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

// Readable failure output: labels are Japanese and often end in padding.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << "\" (" << text.size() << " chars)";
}

namespace rfpro {
namespace {

// One lookup: the kind, the code and the expected label. char16_t literals keep the Japanese text
// and the U+3000 padding exact.
struct LabelCase
{
    const char16_t* kind;
    const char16_t* code;
    const char16_t* label;
};

// gtest uses this to name a failing case by its kind and code, instead of dumping the struct's
// bytes.
std::ostream& operator<<(std::ostream& os, const LabelCase& c)
{
    return os << QString::fromUtf16(c.kind).toStdString() << "(\"" << QString::fromUtf16(c.code).toStdString()
              << "\")";
}

class CodeNameTest : public ::testing::TestWithParam<LabelCase>
{
};

// Each row is its own test: both strings are passed to GetCodeName unchanged, so any trimming
// would have to be the lookup's own.
TEST_P(CodeNameTest, GivesLabel)
{
    const LabelCase& c = GetParam();
    EXPECT_EQ(GetCodeName(QString::fromUtf16(c.kind), QString::fromUtf16(c.code)), QString::fromUtf16(c.label));
}

// Kind names match exactly; text codes match whole, without trimming or padding.
INSTANTIATE_TEST_SUITE_P(KindsAndTextCodes, CodeNameTest,
                         ::testing::Values(LabelCase{u"BASYO", u"00", u"京都"},
                                           LabelCase{u"basyo", u"00", u""},
                                           LabelCase{u"BASYO ", u"00", u""},
                                           LabelCase{u"NOSUCHKIND", u"1", u""},
                                           LabelCase{u"", u"", u""},
                                           LabelCase{u"BASYO", u"0", u""},
                                           LabelCase{u"BASYO", u" 00", u""},
                                           LabelCase{u"BASYO", u"09", u"函館"},
                                           LabelCase{u"BASYO", u"10", u"他\u3000"},
                                           LabelCase{u"SIBADA", u"0", u"ダ"},
                                           LabelCase{u"SIBADA", u"1", u"芝"},
                                           LabelCase{u"SIBADA", u"01", u""},
                                           LabelCase{u"SAYUU", u"1", u"左"},
                                           LabelCase{u"SAYUU", u"3", u""},
                                           LabelCase{u"NAIGAI", u"2", u"外->内"},
                                           LabelCase{u"NAIGAI", u"3", u"タスキ"},
                                           LabelCase{u"NAIGAI", u"5", u"内２周"},
                                           LabelCase{u"CORCE", u"5", u"A2"},
                                           LabelCase{u"TENKI", u"3", u"小雨"},
                                           LabelCase{u"BABA", u"3", u"不"},
                                           LabelCase{u"BABA", u"4", u""},
                                           LabelCase{u"GRADE", u"2", u"ＧⅢ"},
                                           LabelCase{u"JYOKEN1", u"3", u"３、４、５歳"},
                                           LabelCase{u"JYOKEN1", u"9", u""},
                                           LabelCase{u"SEIBETSU", u"2", u"ｾﾝ"},
                                           LabelCase{u"CYAKUSA2", u"3", u"1/2"},
                                           LabelCase{u"CYAKUSA2", u"6", u""},
                                           LabelCase{u"CYAKUSA2", u"8", u"同着"},
                                           LabelCase{u"MINARAI", u"2", u"2kg減"},
                                           LabelCase{u"BRINKER", u"1", u"B"},
                                           LabelCase{u"BRINKER", u"0", u""},
                                           LabelCase{u"CHOKYOU", u"4", u"↑"},
                                           LabelCase{u"CHOKYOU", u"0", u""}));

// Labels that differ between similar kinds only by a character or its width.
INSTANTIATE_TEST_SUITE_P(LookAlikes, CodeNameTest,
                         ::testing::Values(LabelCase{u"PACE", u"0", u"H"},
                                           LabelCase{u"PACE", u"2", u"S"},
                                           LabelCase{u"YPACE", u"0", u"Ｈ"},
                                           LabelCase{u"YPACE", u"2", u"Ｓ"},
                                           LabelCase{u"UJYOKEN", u"4", u"オープン"},
                                           LabelCase{u"JYOKEN2", u"00004", u"ｵｰﾌﾟﾝ"},
                                           LabelCase{u"JKIGO", u"4", u"OP"},
                                           LabelCase{u"KAKUJYUN", u"37", u"繰上"},
                                           LabelCase{u"CYAKUFUKA", u"37", u"繰上げ"},
                                           LabelCase{u"YOSOU", u"4", u"×"},
                                           LabelCase{u"CHOKYOU", u"3", u"×"}));

// Kinds whose unlisted codes give padding rather than the empty text.
INSTANTIATE_TEST_SUITE_P(Padding, CodeNameTest,
                         ::testing::Values(LabelCase{u"ICHI4", u"0", u"最内"},
                                           LabelCase{u"ICHI4", u"1", u"内\u3000"},
                                           LabelCase{u"ICHI4", u"3", u"外\u3000"},
                                           LabelCase{u"ICHI4", u"4", u"大外"},
                                           LabelCase{u"ICHI4", u"5", u"\u3000\u3000"},
                                           LabelCase{u"ICHI4", u"", u"\u3000\u3000"},
                                           LabelCase{u"YOSOU", u"0", u"◎"},
                                           LabelCase{u"YOSOU", u"9", u"消"},
                                           LabelCase{u"YOSOU", u"5", u"\u3000"},
                                           LabelCase{u"YOSOU", u"", u"\u3000"}));

// Positions are right-aligned in two characters and cut to two. Numeric codes lose their leading
// zeros: "05" and "5" both give " 5", and "037" gives "37". Text is cut instead of read: "123"
// gives "12" and "ABC" gives "AB". Zero and empty leave the two places blank. 31 has a word of its
// own. CYAKUFUKA shares 31 but gives empty for a plain place.
INSTANTIATE_TEST_SUITE_P(FinishingPosition, CodeNameTest,
                         ::testing::Values(LabelCase{u"KAKUJYUN", u"05", u" 5着"},
                                           LabelCase{u"KAKUJYUN", u"5", u" 5着"},
                                           LabelCase{u"KAKUJYUN", u"12", u"12着"},
                                           LabelCase{u"KAKUJYUN", u"00", u"  着"},
                                           LabelCase{u"KAKUJYUN", u"", u"  着"},
                                           LabelCase{u"KAKUJYUN", u"31", u"落馬"},
                                           LabelCase{u"KAKUJYUN", u"38", u"38着"},
                                           LabelCase{u"KAKUJYUN", u"037", u"37着"},
                                           LabelCase{u"KAKUJYUN", u"X", u" X着"},
                                           LabelCase{u"KAKUJYUN", u"ABC", u"AB着"},
                                           LabelCase{u"KAKUJYUN", u"123", u"12着"},
                                           LabelCase{u"CYAKUFUKA", u"31", u"落馬"},
                                           LabelCase{u"CYAKUFUKA", u"05", u""}));

// First four characters of a five-digit amount in thousands of yen, without leading zeros.
INSTANTIATE_TEST_SUITE_P(LongClass, CodeNameTest,
                         ::testing::Values(LabelCase{u"JYOKEN2", u"00001", u"新馬"},
                                           LabelCase{u"JYOKEN2", u"00003", u"未勝利"},
                                           LabelCase{u"JYOKEN2", u"05000", u"500"},
                                           LabelCase{u"JYOKEN2", u"16000", u"1600"},
                                           LabelCase{u"JYOKEN2", u"00000", u""},
                                           LabelCase{u"JYOKEN2", u"1", u"1"},
                                           LabelCase{u"JYOKEN2", u"", u""},
                                           LabelCase{u"JYOKEN2", u"AB123", u"AB12"},
                                           LabelCase{u"UJYOKEN", u"1", u"新馬"},
                                           LabelCase{u"UJYOKEN", u"03", u"未勝利"},
                                           LabelCase{u"UJYOKEN", u"5000", u"500万下"},
                                           LabelCase{u"UJYOKEN", u"05005", u"500.5万下"},
                                           LabelCase{u"UJYOKEN", u"20000", u"2000万下"},
                                           LabelCase{u"UJYOKEN", u"20001", u""},
                                           LabelCase{u"UJYOKEN", u"4999", u""},
                                           LabelCase{u"UJYOKEN", u"0", u""},
                                           LabelCase{u"UJYOKEN", u"5", u""},
                                           LabelCase{u"UJYOKEN", u"", u""}));

// Codes are read as numbers, so " 02" is 2, like 3 in giving 未. Amounts give the number of
// thousands with the remainder dropped: 9999 gives 9 and 20000 gives 20. 4999 and 20001 give
// empty, bracketing the accepted range.
INSTANTIATE_TEST_SUITE_P(ShortClass, CodeNameTest,
                         ::testing::Values(LabelCase{u"JKIGO", u"1", u"新"},
                                           LabelCase{u"JKIGO", u"3", u"未"},
                                           LabelCase{u"JKIGO", u" 02", u"未"},
                                           LabelCase{u"JKIGO", u"0", u""},
                                           LabelCase{u"JKIGO", u"5000", u"5"},
                                           LabelCase{u"JKIGO", u"9999", u"9"},
                                           LabelCase{u"JKIGO", u"20000", u"20"},
                                           LabelCase{u"JKIGO", u"4999", u""},
                                           LabelCase{u"JKIGO", u"20001", u""}));

// Corner positions: read as numbers; anything unlisted comes back as it was given.
INSTANTIATE_TEST_SUITE_P(Corner, CodeNameTest,
                         ::testing::Values(LabelCase{u"TJ1", u"45", u"⑤"},
                                           LabelCase{u"TJ1", u" 45", u"⑤"},
                                           LabelCase{u"TJ1", u"41", u"①"},
                                           LabelCase{u"TJ1", u"58", u"⑱"},
                                           LabelCase{u"TJ1", u"31", u"落馬"},
                                           LabelCase{u"TJ1", u"32", u"中止"},
                                           LabelCase{u"TJ1", u"0", u"\u3000"},
                                           LabelCase{u"TJ1", u"00", u"\u3000"},
                                           LabelCase{u"TJ1", u"", u"\u3000"},
                                           LabelCase{u"TJ1", u"5", u"5"},
                                           LabelCase{u"TJ1", u"05", u"05"},
                                           LabelCase{u"TJ1", u"59", u"59"},
                                           LabelCase{u"TJ1", u"45.5", u"45.5"}));

// Coat codes match as two-digit text: "1" gives empty where "01" does not. Codes 14 to 19 are
// unlisted, and 20 and 35 share a label.
INSTANTIATE_TEST_SUITE_P(CoatColour, CodeNameTest,
                         ::testing::Values(LabelCase{u"KECODE", u"01", u"栗\u3000"},
                                           LabelCase{u"KECODE", u"02", u"栃栗"},
                                           LabelCase{u"KECODE", u"13", u"粕\u3000"},
                                           LabelCase{u"KECODE", u"14", u""},
                                           LabelCase{u"KECODE", u"19", u""},
                                           LabelCase{u"KECODE", u"20", u"黒鹿"},
                                           LabelCase{u"KECODE", u"29", u"芦\u3000"},
                                           LabelCase{u"KECODE", u"35", u"黒鹿"},
                                           LabelCase{u"KECODE", u"36", u""},
                                           LabelCase{u"KECODE", u"1", u""},
                                           LabelCase{u"KECODE", u"00", u""}));

// Unlike the coat colours, these codes match by value: "1" and "01" give the same label. 0, empty
// and the first unlisted code, 35, give empty.
INSTANTIATE_TEST_SUITE_P(RaceConditionSymbol, CodeNameTest,
                         ::testing::Values(LabelCase{u"JFUKA1", u"1", u"九州産馬"},
                                           LabelCase{u"JFUKA1", u"01", u"九州産馬"},
                                           LabelCase{u"JFUKA1", u"19", u"○市○抽関西配布馬"},
                                           LabelCase{u"JFUKA1", u"33", u"牡・牝"},
                                           LabelCase{u"JFUKA1", u"34", u"ＪＲＡ認定"},
                                           LabelCase{u"JFUKA1", u"35", u""},
                                           LabelCase{u"JFUKA1", u"0", u""},
                                           LabelCase{u"JFUKA1", u"", u""}));

// Every kind that has a label for some code, checked against an unlisted one, so that a kind
// missing from the lookup or with the wrong fallback shows up. "Q" reads as the number 0 for the
// numeric kinds, which is listed for "TJ1".
TEST(CodeNameKinds, EveryKindIsKnownAndFallsBackAsDocumented)
{
    // listed is a code the kind has a label for; unlistedLabel is what the code "Q" must give.
    struct KindCase
    {
        const char16_t* kind;
        const char16_t* listed;
        const char16_t* unlistedLabel;
    };
    // The unlisted labels follow the per-kind rules above. JYOKEN2 hands back the first four
    // characters, so "Q" comes back as it is. KAKUJYUN right-aligns "Q" before 着, and ICHI4 and
    // YOSOU give their padding.
    const KindCase kinds[] = {
        {u"BASYO", u"00", u""},        {u"SIBADA", u"0", u""},          {u"SAYUU", u"0", u""},
        {u"NAIGAI", u"0", u""},        {u"CORCE", u"0", u""},           {u"TENKI", u"0", u""},
        {u"BABA", u"0", u""},          {u"PACE", u"0", u""},            {u"YPACE", u"0", u""},
        {u"GRADE", u"0", u""},         {u"JYOKEN1", u"0", u""},         {u"JYOKEN2", u"00001", u"Q"},
        {u"UJYOKEN", u"1", u""},       {u"JKIGO", u"1", u""},           {u"SEIBETSU", u"0", u""},
        {u"KAKUJYUN", u"31", u" Q着"}, {u"CYAKUFUKA", u"31", u""},      {u"CYAKUSA2", u"0", u""},
        {u"TJ1", u"0", u"\u3000"},     {u"ICHI4", u"0", u"\u3000\u3000"}, {u"MINARAI", u"1", u""},
        {u"YOSOU", u"0", u"\u3000"},   {u"BRINKER", u"1", u""},         {u"CHOKYOU", u"1", u""},
        {u"KECODE", u"01", u""},       {u"JFUKA1", u"1", u""},
    };
    // Pins the row count, so a row cannot drop out of the table unnoticed.
    ASSERT_EQ(std::size(kinds), 26u);
    for (const KindCase& k : kinds) {
        const QString kind = QString::fromUtf16(k.kind);
        SCOPED_TRACE(kind.toStdString());
        // The listed code proves the kind is known: an unknown kind gives empty for every code.
        EXPECT_FALSE(GetCodeName(kind, QString::fromUtf16(k.listed)).isEmpty());
        EXPECT_EQ(GetCodeName(kind, QStringLiteral("Q")), QString::fromUtf16(k.unlistedLabel));
        // The same kind in lower case gives the null string, so kind names match case-sensitively.
        EXPECT_EQ(GetCodeName(kind.toLower(), QString::fromUtf16(k.listed)), QString());
    }
}

// A caller may edit the returned label freely: a later lookup of the same code still gives the
// table's text, padding included.
TEST(CodeNameResult, CanBeModifiedWithoutChangingTheTables)
{
    QString label = GetCodeName(QStringLiteral("BASYO"), QStringLiteral("10"));
    label[0] = u'X';
    label.append(u'!');
    EXPECT_EQ(GetCodeName(QStringLiteral("BASYO"), QStringLiteral("10")), QString::fromUtf16(u"他\u3000"));
}

// One reading: the text and the value LeadingNumber must give for it.
struct NumberCase
{
    const char16_t* text;
    double value;
};

class LeadingNumberTest : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(LeadingNumberTest, Reads)
{
    const NumberCase& c = GetParam();
    EXPECT_DOUBLE_EQ(LeadingNumber(QStringView(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
}

// LeadingNumber reads a number from the front of the text and gives 0 when there is none. ASCII
// whitespace before and inside the numeral is skipped: "1 2" gives 12 and "- 3" gives -3. One sign
// is allowed, so "+-3" gives 0, and one point, so "1.2.3" gives 1.2. An exponent may use E or d,
// and one without digits is ignored ("3E+" is 3). &H, full-width digits and a leading U+3000 give
// 0. Long runs of leading zeros do not matter.
INSTANTIATE_TEST_SUITE_P(
    Val, LeadingNumberTest,
    ::testing::Values(NumberCase{u"", 0}, NumberCase{u"abc", 0}, NumberCase{u"5", 5}, NumberCase{u"05", 5},
                      NumberCase{u" 5", 5}, NumberCase{u"\t\n 5 ", 5}, NumberCase{u"1 2", 12},
                      NumberCase{u"12kg", 12}, NumberCase{u"45.5", 45.5}, NumberCase{u"1.2.3", 1.2},
                      NumberCase{u".5", 0.5}, NumberCase{u"5.", 5}, NumberCase{u".", 0}, NumberCase{u"-", 0},
                      NumberCase{u"-12", -12}, NumberCase{u"+7", 7}, NumberCase{u"- 3", -3},
                      NumberCase{u"+-3", 0}, NumberCase{u"-0", 0}, NumberCase{u"1E3", 1000},
                      NumberCase{u"1d3", 1000}, NumberCase{u"25E-1", 2.5}, NumberCase{u"3E", 3},
                      NumberCase{u"3E+", 3}, NumberCase{u"3Ex", 3}, NumberCase{u"E5", 0},
                      NumberCase{u"&H10", 0}, NumberCase{u"１２", 0}, NumberCase{u"\u30005", 0},
                      NumberCase{u"000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                                 u"00000000000000000000000000000007",
                                 7}));

// Digits beyond what the reader keeps must still count towards the magnitude.
TEST(LeadingNumber, LongNumerals)
{
    // 1 followed by 150 zeros must give 1e150, and 120 threes then ".5" about 3.33e119. Digits
    // past what the reader keeps still raise the magnitude. The third case is 1e-151 times 1e160,
    // which gives 1e9.
    EXPECT_DOUBLE_EQ(LeadingNumber(QString(u'1' + QString(150, u'0'))), 1e150);
    EXPECT_DOUBLE_EQ(LeadingNumber(QString(QString(120, u'3') + u".5")), 3.3333333333333333e119);
    EXPECT_DOUBLE_EQ(LeadingNumber(QString(u"0." + QString(150, u'0') + u"1e160")), 1e9);
    // A shift of millions of places, undone by an exponent of the same size.
    EXPECT_DOUBLE_EQ(LeadingNumber(QString(u"0." + QString(2'000'000, u'0') + u"1e2000010")), 1e9);
    // 1 followed by two million zeros is 1e2000000, and the exponent -2000003 brings it to 1e-3.
    // Below, two million zeros after the point give 1e-2000001. An exponent written with a plus
    // sign and leading zeros cancels it exactly to 1.
    EXPECT_DOUBLE_EQ(LeadingNumber(QString(u'1' + QString(2'000'000, u'0') + u"e-2000003")), 1e-3);
    EXPECT_DOUBLE_EQ(LeadingNumber(QString(u"0." + QString(2'000'000, u'0') + u"1e+000002000001")), 1);
    // Exponents beyond any text length saturate without wrapping round.
    EXPECT_EQ(LeadingNumber(u"1e99999999999999999999999999"), HUGE_VAL);
    // A huge negative exponent gives 0. Zero with a huge positive exponent also stays 0, rather
    // than becoming infinite or NaN.
    EXPECT_EQ(LeadingNumber(u"1e-99999999999999999999999999"), 0.0);
    EXPECT_EQ(LeadingNumber(u"0e99999999999999999999999999"), 0.0);
}

TEST(LeadingNumber, OutOfRangeReadsAsInfinityOrZero)
{
    // Values past the range of a double become HUGE_VAL with the numeral's sign; values too small
    // become 0. Four hundred nines are about 1e400, so they overflow too.
    EXPECT_EQ(LeadingNumber(u"1e400"), HUGE_VAL);
    EXPECT_EQ(LeadingNumber(u"-1e400"), -HUGE_VAL);
    EXPECT_EQ(LeadingNumber(u"1e-400"), 0.0);
    EXPECT_EQ(LeadingNumber(QString(400, u'9')), HUGE_VAL);
}

// Starts value at -1, so a successful read that failed to store would show.
TEST(ReadsAsNumber, WholeTextMustBeOneNumber)
{
    double value = -1;
    EXPECT_TRUE(ReadsAsNumber(u" 05 ", &value));
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(ReadsAsNumber(u"-1.5", &value));
    EXPECT_EQ(value, -1.5);
    // The pointer is optional, for callers that only need the yes or no.
    EXPECT_TRUE(ReadsAsNumber(u"00"));

    // Unlike LeadingNumber, the whole text must be one number, and only surrounding spaces may go
    // with it. Empty or blank text, a lone point, trailing letters and an exponent without digits
    // are all refused. So is a value past a double's range, which LeadingNumber would read as
    // infinity.
    EXPECT_FALSE(ReadsAsNumber(u""));
    EXPECT_FALSE(ReadsAsNumber(u"  "));
    EXPECT_FALSE(ReadsAsNumber(u"."));
    EXPECT_FALSE(ReadsAsNumber(u"12a"));
    EXPECT_FALSE(ReadsAsNumber(u"3E"));
    EXPECT_FALSE(ReadsAsNumber(u"1e400"));
}

} // namespace
} // namespace rfpro
