// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The results and payouts panel (Spread3V2): for each bet type a pair of columns,
// combination and payout, rows 2 to 8 (row n + 1 holds entry n), and the derived lines in
// row 8: the quinella payout against the predicted quinella figure ("損得") and the exacta and
// trio payouts as multiples of the quinella payout ("馬連比").

#include "ui/grid/cellmodel.h"

#include <QString>

namespace rfpro {

// Shows the stored payouts of the race on date ymd (yyyymmdd) at venue basyo, number rno.
// Clears the panel first, so a race without stored payouts shows an empty panel.
void ReadSeiseki(CellModel& panel, const QString& ymd, const QString& basyo, int rno);

// Combination texts from the stored codes: a bracket pair "36" as "3-6", a horse pair "0312"
// as "3-12", a triple "010203" as "1-2-3" or, with "->" as separator, "1->2->3". An empty
// code gives the empty text.
QString BracketText(const QString& code);
QString HorsesText(const QString& code, const QString& separator = QStringLiteral("-"));

} // namespace rfpro
