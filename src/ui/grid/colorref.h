// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Colours as the grids take them: one 32-bit value with red in the low byte, green in the
// next and blue in the third (r | g << 8 | b << 16), the form the window code computes them
// in. -1 is never a colour; where an operation takes a colour it means "leave it as it is".

#include <QColor>

#include <cstdint>

namespace rfpro {

using ColorRef = std::int32_t;

inline constexpr ColorRef kKeepColor = -1;

constexpr ColorRef RGB(int r, int g, int b)
{
    return ColorRef((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

constexpr int RedOf(ColorRef c) { return c & 0xFF; }
constexpr int GreenOf(ColorRef c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(ColorRef c) { return (c >> 16) & 0xFF; }

inline QColor ToQColor(ColorRef c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

inline ColorRef FromQColor(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

} // namespace rfpro
