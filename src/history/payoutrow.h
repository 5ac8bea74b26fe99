// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The working database's payout row (K_seiseki), one a race, as the payout download writes it,
// the main window's payouts panel shows it and the history takes over the rows of days recorded
// before it kept results of its own: for each bet type a pair of columns per entry, the
// combination "<code>n" and its payout "<payout>n", n from 1 to `entries`. Win and place store
// their combination as a horse number, the other types as the combination's code.

#include "history/results.h"

#include <QString>

namespace rfpro {

struct PayoutRowColumns
{
    const char16_t* code;
    const char16_t* payout;
    int entries;

    QString codeColumn(int n) const { return QString::fromUtf16(code) + QString::number(n); }
    QString payoutColumn(int n) const { return QString::fromUtf16(payout) + QString::number(n); }
};

// By PayoutType, in its order.
inline constexpr PayoutRowColumns kPayoutRowColumns[kPayoutTypes] = {
    {u"tanno", u"tanhaito", 3}, // win: up to three (dead heats)
    {u"fukno", u"fukhaito", 5}, // place, in finishing order
    {u"wakno", u"wakhaito", 3}, // bracket quinella: two bracket digits
    {u"widno", u"widhaito", 7}, // wide
    {u"umano", u"umahaito", 3}, // quinella
    {u"ut", u"uthaito", 6},     // exacta
    {u"f3", u"f3haito", 3},     // trio
    {u"t3", u"t3haito", 3},     // trifecta
};

inline const PayoutRowColumns& PayoutRowLayout(PayoutType type)
{
    return kPayoutRowColumns[int(type)];
}

} // namespace rfpro
