// SPDX-License-Identifier: GPL-3.0-or-later
#include "codes/codenames.h"

#include <cmath>
#include <span>

namespace rfpro {

namespace {

struct TextEntry
{
    QStringView code;
    QStringView label;
};

struct NumberEntry
{
    int code;
    QStringView label;
};

// How a kind treats a code that its table does not list.
enum class Rule {
    Fixed,         // the kind's fixed "otherwise" text
    Position,      // finishing position right-aligned in two characters, then "着"
    ClassAmount,   // long class: the first four characters as a whole number
    ClassManShita, // long class of a past race: value / 10 and "万下"
    ClassShort,    // short class: whole thousands
    CodeItself,    // the code text unchanged
};

// Labels padded with U+3000 keep grid columns aligned; the padding is part of the label.

constexpr TextEntry kBasyo[] = {
    {u"00", u"京都"}, {u"01", u"阪神"}, {u"02", u"中京"}, {u"03", u"小倉"}, {u"04", u"東京"}, {u"05", u"中山"},
    {u"06", u"福島"}, {u"07", u"新潟"}, {u"08", u"札幌"}, {u"09", u"函館"}, {u"10", u"他\u3000"},
};
constexpr TextEntry kSibada[] = {{u"0", u"ダ"}, {u"1", u"芝"}};
constexpr TextEntry kSayuu[] = {{u"0", u"右"}, {u"1", u"左"}};
constexpr TextEntry kNaigai[] = {
    {u"0", u"内"}, {u"1", u"外"}, {u"2", u"外->内"}, {u"3", u"タスキ"}, {u"4", u"大障害"}, {u"5", u"内２周"},
};
constexpr TextEntry kCorce[] = {
    {u"0", u"A"}, {u"1", u"B"}, {u"2", u"C"}, {u"3", u"D"}, {u"4", u"A1"}, {u"5", u"A2"},
};
constexpr TextEntry kTenki[] = {
    {u"0", u"晴"}, {u"1", u"曇"}, {u"2", u"雨"}, {u"3", u"小雨"}, {u"4", u"雪"}, {u"5", u"風"},
};
constexpr TextEntry kBaba[] = {{u"0", u"良"}, {u"1", u"稍"}, {u"2", u"重"}, {u"3", u"不"}};
// The pace of a run race is shown in ASCII letters, the predicted pace in full-width ones.
constexpr TextEntry kPace[] = {{u"0", u"H"}, {u"1", u"M"}, {u"2", u"S"}};
constexpr TextEntry kYpace[] = {{u"0", u"Ｈ"}, {u"1", u"Ｍ"}, {u"2", u"Ｓ"}};
constexpr TextEntry kGrade[] = {{u"0", u"ＧⅠ"}, {u"1", u"ＧⅡ"}, {u"2", u"ＧⅢ"}};
constexpr TextEntry kJyoken1[] = {
    {u"0", u"２歳"},         {u"1", u"３歳"},     {u"2", u"４歳"},
    {u"3", u"３、４、５歳"}, {u"4", u"４、５、６歳"}, {u"5", u"３歳以上"},
    {u"6", u"４歳以上"},     {u"7", u"３、４歳"}, {u"8", u"４、５歳"},
};
constexpr TextEntry kJyoken2[] = {
    {u"00001", u"新馬"}, {u"00002", u"未出走"}, {u"00003", u"未勝利"}, {u"00004", u"ｵｰﾌﾟﾝ"},
};
constexpr NumberEntry kUjyoken[] = {{1, u"新馬"}, {2, u"未出走"}, {3, u"未勝利"}, {4, u"オープン"}};
constexpr NumberEntry kJkigo[] = {{1, u"新"}, {2, u"未"}, {3, u"未"}, {4, u"OP"}};
constexpr TextEntry kSeibetsu[] = {{u"0", u"牡"}, {u"1", u"牝"}, {u"2", u"ｾﾝ"}};
// The finishing position says "繰上" where the remark column says "繰上げ".
constexpr TextEntry kKakujyun[] = {
    {u"31", u"落馬"}, {u"32", u"失格"}, {u"33", u"中止"}, {u"34", u"取消"},
    {u"35", u"除外"}, {u"36", u"降着"}, {u"37", u"繰上"},
};
constexpr TextEntry kCyakufuka[] = {
    {u"31", u"落馬"}, {u"32", u"失格"}, {u"33", u"中止"}, {u"34", u"取消"},
    {u"35", u"除外"}, {u"36", u"降着"}, {u"37", u"繰上げ"},
};
constexpr TextEntry kCyakusa2[] = {
    {u"0", u"ﾊﾅ"}, {u"1", u"ｱﾀﾏ"}, {u"2", u"ｸﾋﾞ"}, {u"3", u"1/2"},
    {u"4", u"1/4"}, {u"5", u"3/4"}, {u"7", u"大差"}, {u"8", u"同着"},
};
constexpr NumberEntry kTj1[] = {
    {0, u"\u3000"}, {31, u"落馬"}, {32, u"中止"}, {41, u"①"}, {42, u"②"}, {43, u"③"}, {44, u"④"},
    {45, u"⑤"},     {46, u"⑥"},   {47, u"⑦"},   {48, u"⑧"}, {49, u"⑨"}, {50, u"⑩"}, {51, u"⑪"},
    {52, u"⑫"},     {53, u"⑬"},   {54, u"⑭"},   {55, u"⑮"}, {56, u"⑯"}, {57, u"⑰"}, {58, u"⑱"},
};
constexpr TextEntry kIchi4[] = {
    {u"0", u"最内"}, {u"1", u"内\u3000"}, {u"2", u"中\u3000"}, {u"3", u"外\u3000"}, {u"4", u"大外"},
};
constexpr TextEntry kMinarai[] = {{u"1", u"1kg減"}, {u"2", u"2kg減"}, {u"3", u"3kg減"}};
constexpr TextEntry kYosou[] = {
    {u"0", u"◎"}, {u"1", u"○"}, {u"2", u"▲"}, {u"3", u"△"}, {u"4", u"×"}, {u"9", u"消"},
};
constexpr TextEntry kBrinker[] = {{u"1", u"B"}};
constexpr TextEntry kChokyou[] = {{u"1", u"◎"}, {u"2", u"→"}, {u"3", u"×"}, {u"4", u"↑"}, {u"5", u"↓"}};
// Coat colours are two full-width characters; codes 14 to 19 are unused.
constexpr TextEntry kKecode[] = {
    {u"01", u"栗\u3000"}, {u"02", u"栃栗"},       {u"03", u"鹿\u3000"}, {u"04", u"黒鹿"},       {u"05", u"青鹿"},
    {u"06", u"青\u3000"}, {u"07", u"芦\u3000"},   {u"08", u"栗粕"},     {u"09", u"鹿粕"},       {u"10", u"青粕"},
    {u"11", u"白\u3000"}, {u"12", u"芦鹿"},       {u"13", u"粕\u3000"}, {u"20", u"黒鹿"},       {u"21", u"芦\u3000"},
    {u"22", u"芦\u3000"}, {u"23", u"鹿\u3000"},   {u"24", u"黒鹿"},     {u"25", u"芦\u3000"},   {u"26", u"芦\u3000"},
    {u"27", u"芦\u3000"}, {u"28", u"鹿\u3000"},   {u"29", u"芦\u3000"}, {u"30", u"鹿\u3000"},   {u"31", u"黒鹿"},
    {u"32", u"黒鹿"},     {u"33", u"黒鹿"},       {u"34", u"黒鹿"},     {u"35", u"黒鹿"},
};
constexpr NumberEntry kJfuka1[] = {
    {1, u"九州産馬"},
    {2, u"内国"},
    {3, u"牝"},
    {4, u"○混"},
    {5, u"○父"},
    {6, u"○抽"},
    {7, u"○市○抽"},
    {8, u"○混勝入"},
    {9, u"□抽"},
    {10, u"○混牝"},
    {11, u"○市"},
    {12, u"○招"},
    {13, u"○混○指"},
    {14, u"○抽勝入"},
    {15, u"○抽関西配布馬"},
    {16, u"○抽関東配布馬"},
    {17, u"□抽関西配布馬"},
    {18, u"□抽関東配布馬"},
    {19, u"○市○抽関西配布馬"},
    {20, u"○市○抽関東配布馬"},
    {21, u"○指"},
    {22, u"芦毛"},
    {23, u"栗毛"},
    {24, u"牡"},
    {25, u"交流"},
    {26, u"千葉産"},
    {27, u"○混牡せん馬"},
    {28, u"牡せん馬"},
    {29, u"国際"},
    {30, u"○指定"},
    {31, u"○特指"},
    {32, u"□指定"},
    {33, u"牡・牝"},
    {34, u"ＪＲＡ認定"},
};

struct Kind
{
    QStringView name;
    std::span<const TextEntry> texts;     // kinds whose codes match as exact text
    std::span<const NumberEntry> numbers; // kinds whose codes are read as a leading number
    Rule rule = Rule::Fixed;
    QStringView otherwise = {};
};

constexpr Kind kKinds[] = {
    {u"BASYO", kBasyo, {}},
    {u"SIBADA", kSibada, {}},
    {u"SAYUU", kSayuu, {}},
    {u"NAIGAI", kNaigai, {}},
    {u"CORCE", kCorce, {}},
    {u"TENKI", kTenki, {}},
    {u"BABA", kBaba, {}},
    {u"PACE", kPace, {}},
    {u"YPACE", kYpace, {}},
    {u"GRADE", kGrade, {}},
    {u"JYOKEN1", kJyoken1, {}},
    {u"JYOKEN2", kJyoken2, {}, Rule::ClassAmount},
    {u"UJYOKEN", {}, kUjyoken, Rule::ClassManShita},
    {u"JKIGO", {}, kJkigo, Rule::ClassShort},
    {u"SEIBETSU", kSeibetsu, {}},
    {u"KAKUJYUN", kKakujyun, {}, Rule::Position},
    {u"CYAKUFUKA", kCyakufuka, {}},
    {u"CYAKUSA2", kCyakusa2, {}},
    {u"TJ1", {}, kTj1, Rule::CodeItself},
    {u"ICHI4", kIchi4, {}, Rule::Fixed, u"\u3000\u3000"},
    {u"MINARAI", kMinarai, {}},
    {u"YOSOU", kYosou, {}, Rule::Fixed, u"\u3000"},
    {u"BRINKER", kBrinker, {}},
    {u"CHOKYOU", kChokyou, {}},
    {u"KECODE", kKecode, {}},
    {u"JFUKA1", {}, kJfuka1},
};

// The labels are static, so the result can refer to them instead of copying.
QString StaticText(QStringView text)
{
    return QString::fromRawData(text.data(), text.size());
}

// A number rounded to a whole number without leading zeros; zero gives the empty text.
QString WholeNumberText(double value)
{
    const double rounded = std::round(value);
    if (rounded == 0.0)
        return {};
    return QString::number(rounded, 'f', 0);
}

// A text that is a number is rewritten as a whole number; any other text stays as it is.
QString WholeNumberOrText(QStringView text)
{
    double value = 0.0;
    if (ReadsAsNumber(text, &value))
        return WholeNumberText(value);
    return text.toString();
}

QString PositionLabel(QStringView code)
{
    constexpr qsizetype kWidth = 2;
    QString position = WholeNumberOrText(code);
    if (position.size() >= kWidth)
        position.truncate(kWidth);
    else
        position = QString(kWidth - position.size(), u' ') + position;
    return position + u'着';
}

bool InClassRange(double value)
{
    return value >= 5000 && value <= 20000;
}

QString ComputedLabel(const Kind& kind, const QString& code, double number)
{
    switch (kind.rule) {
    case Rule::Fixed:
        return StaticText(kind.otherwise);
    case Rule::Position:
        return PositionLabel(code);
    case Rule::ClassAmount:
        return WholeNumberOrText(QStringView(code).left(4));
    case Rule::ClassManShita:
        // 15 significant digits show a value such as 500.5 without binary noise.
        return InClassRange(number) ? QString(QString::number(number / 10, 'g', 15) + u"万下") : QString();
    case Rule::ClassShort:
        return InClassRange(number) ? QString::number(std::floor(number / 1000), 'f', 0) : QString();
    case Rule::CodeItself:
        return code;
    }
    return {};
}

} // namespace

QString GetCodeName(const QString& kind, const QString& code)
{
    for (const Kind& k : kKinds) {
        if (k.name != kind)
            continue;

        for (const TextEntry& entry : k.texts) {
            if (entry.code == code)
                return StaticText(entry.label);
        }

        double number = 0.0;
        if (!k.numbers.empty()) {
            number = LeadingNumber(code);
            for (const NumberEntry& entry : k.numbers) {
                if (number == entry.code)
                    return StaticText(entry.label);
            }
        }
        return ComputedLabel(k, code, number);
    }
    return {};
}

} // namespace rfpro
