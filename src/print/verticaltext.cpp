// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/verticaltext.h"

#include <QList>

#include <algorithm>
#include <iterator>

namespace rfpro {

namespace {

// Characters that lie along the line and so turn with it.
constexpr char32_t kTurned[] = {
    U'ー', U'－', U'～', U'〜', U'…', U'‥', U'—', U'―', U'‐', U'−', U'＝', U'：', U'；',
    U'（', U'）', U'［', U'］', U'｛', U'｝', U'「', U'」', U'『', U'』', U'【', U'】', U'〔', U'〕',
    U'〈', U'〉', U'《', U'》', U'＜', U'＞', U'‘', U'’', U'“', U'”', U'ｰ',
};

// Only these small kana are listed; the small katakana from ㇰ to ㇿ are caught by a range test in
// VerticalFormOf instead.
constexpr char32_t kSmallKana[] = {
    U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ゕ', U'ゖ',
    U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ', U'ヶ',
};

// The list's length is deduced from the array, so a character added to either table needs no other
// change.
template <std::size_t N>
bool listed(const char32_t (&list)[N], char32_t c)
{
    return std::find(std::begin(list), std::end(list), c) != std::end(list);
}

} // namespace

// The tests run in order and a character takes the first group that matches; the half-width range
// leaves out the space and DEL, so a space stays Upright.
VerticalForm VerticalFormOf(char32_t c)
{
    // Half-width letters, digits and signs lie along the line.
    if (c > U' ' && c < 0x7F)
        return VerticalForm::Turned;
    if (listed(kTurned, c))
        return VerticalForm::Turned;
    if (listed(kSmallKana, c) || (c >= U'ㇰ' && c <= U'ㇿ'))
        return VerticalForm::SmallKana;
    // Both the ideographic and the full-width comma and full stop count as stops.
    if (c == U'、' || c == U'。' || c == U'，' || c == U'．')
        return VerticalForm::Stop;
    return VerticalForm::Upright;
}

std::vector<char32_t> VerticalCharacters(const QString& text)
{
    std::vector<char32_t> chars;
    chars.reserve(std::size_t(text.size()));
    // toUcs4 joins each surrogate pair into one code point, so the vector can be shorter than
    // text.size(), which makes the reserve an upper bound.
    for (char32_t c : text.toUcs4())
        chars.push_back(c);
    return chars;
}

} // namespace rfpro
