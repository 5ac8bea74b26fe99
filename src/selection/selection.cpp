// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/selection.h"

namespace rfpro {

QString RaceCode(const QString& prefix, int number)
{
    // Pads the number to two digits: prefix "A" and race 7 give "A07".
    return prefix + QString::number(number).rightJustified(2, u'0');
}

QString RaceSelection::horseCode(int n) const
{
    // Horse numbers count from 1, so 0 (no runner chosen) gives empty.
    return n >= 1 && n <= horses.size() ? horses[n - 1] : QString();
}

} // namespace rfpro
