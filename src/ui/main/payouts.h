// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The results and payouts panel (Spread3V2): for each bet type a pair of columns,
// combination and payout, rows 2 to 8 (row n + 1 holds entry n), and the derived lines in
// row 8: the quinella payout against the predicted quinella figure ("損得") and the exacta and
// trio payouts as multiples of the quinella payout ("馬連比").

#include "history/results.h"
#include "selection/selection.h"
#include "ui/grid/cellmodel.h"

#include <QString>

#include <optional>

namespace rfpro {

class HistoryStore;

// Shows the stored payouts of the race on date ymd (yyyymmdd) at venue basyo, number rno.
// Clears the panel first, so a race without stored payouts shows an empty panel.
void ReadSeiseki(CellModel& panel, const QString& ymd, const QString& basyo, int rno);

// Combination texts from the stored codes: a bracket pair "36" as "3-6", a horse pair "0312"
// as "3-12", a triple "010203" as "1-2-3" or, with "->" as separator, "1->2->3". An empty
// code gives the empty text.
QString BracketText(const QString& code);
QString HorsesText(const QString& code, const QString& separator = QStringLiteral("-"));

// The panel's tooltip over a bet type's two columns (col 1 to 16): what the history holds for
// the race, every combination the page listed with its amount (a dead heat's all, where the
// panel's rows hold three), "同着" where the type lists more than it pays without one, and
// 発売なし, 中止 or 未確定. RUNNERS is the race's field, which decides how many places pay.
// Empty outside the panel's columns.
QString PayoutsToolTip(const std::optional<StoredResult>& result, int col, int runners);
// The same for the race chosen (number 0: none) with its field of RUNNERS, read from the
// history. Throws db::Error when reading fails.
QString PayoutsToolTip(const HistoryStore& history, const ChosenRace& race, int runners, int col);

} // namespace rfpro
