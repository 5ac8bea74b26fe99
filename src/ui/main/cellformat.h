#pragma once

// Number and text formatting for the main window's cells and labels.

#include <QString>
#include <QStringView>

namespace rfpro {

// A number in a digit pattern of the form the cells use: "#", "##", "#0", "0.0", "#0.0",
// "####0.0", "######", "###,###,###". The digits after "." give the decimals (rounded half
// away from zero), the "0"s before it the digits always shown, and a "," groups thousands.
// A value that rounds to zero in a pattern without "0" gives the empty text, so an addition
// of 0 leaves its cell blank.
QString FormatNumber(double value, QStringView pattern);

// Removes leading and trailing ASCII spaces only: an ideographic space (U+3000), such as the
// one that stands for a Null, is part of the text.
QString TrimSpaces(const QString& text);

} // namespace rfpro
