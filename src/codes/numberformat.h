// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Numbers as the windows write them in their cells and labels, shared by every place that shows
// a figure the way a window does (the command line's printouts included).

#include <QString>
#include <QStringView>

namespace rfpro {

// A number in a digit pattern of the form the cells use: "#", "##", "#0", "0.0", "#0.0",
// "####0.0", "######", "###,###,###". The digits after "." give the decimals (rounded half
// away from zero), the "0"s before it the digits always shown, and a "," groups thousands.
// A value that rounds to zero in a pattern without "0" gives the empty text, so an addition
// of 0 leaves its cell blank.
QString FormatNumber(double value, QStringView pattern);

} // namespace rfpro
