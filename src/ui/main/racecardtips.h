// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The race card's tooltips. Over a runner's base index (column 11, "ＷＰ 指数") and its total
// (column 16, "総合計"): the runner's breakdown, part by part with its sources. Over its real
// win odds (column 18): the predicted and the real odds, their gap, the total rank and the flag.
// The card itself shows nothing new; the texts are made when the mouse rests on a cell.

#include <QString>

#include <functional>

namespace rfpro {

class CellModel;
class GridView;

// The tooltip of a card cell of the race whose code is given; empty where the cell has none.
// Throws db::Error when a query fails.
QString RaceCardToolTip(const CellModel& card, const QString& raceCode, int col, int row);

// Shows RaceCardToolTip over the grid's cells, for the race whose code `raceCode` gives.
void InstallRaceCardToolTips(GridView& card, std::function<QString()> raceCode);
// Shows TIP(col, row) over the grid's cells; a tip that throws db::Error shows nothing.
void InstallCellToolTips(GridView& grid, std::function<QString(int col, int row)> tip);

} // namespace rfpro
