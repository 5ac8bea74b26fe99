// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Text formatting for the windows' cells and labels; numbers through FormatNumber.

#include "codes/numberformat.h"

#include <QString>

namespace rfpro {

// Removes leading and trailing ASCII spaces only: an ideographic space (U+3000), such as the
// one that stands for a Null, is part of the text.
QString TrimSpaces(const QString& text);

} // namespace rfpro
