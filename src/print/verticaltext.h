// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a character stands in vertical writing. Most stand upright as they do in a line; long
// vowel marks, dashes, brackets and half-width letters turn a quarter to the right; small kana
// and the comma and full stop move to the upper right of their square.

#include <QString>

#include <vector>

namespace rfpro {

enum class VerticalForm
{
    Upright,
    Turned,    // rotated 90 degrees clockwise
    SmallKana, // upright, moved towards the upper right
    Stop,      // 、 and 。: upright, in the upper right corner
};

VerticalForm VerticalFormOf(char32_t c);

// The characters of a text for vertical writing, one code point each.
std::vector<char32_t> VerticalCharacters(const QString& text);

} // namespace rfpro
