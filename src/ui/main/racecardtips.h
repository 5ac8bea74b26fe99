// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The race card's tooltips. Over a runner's base index (column 11, "ＷＰ 指数") and its total
// (column 16, "総合計"): the runner's breakdown, part by part with its sources. Over its real
// win odds (column 18): the predicted and the real odds, their gap, the total rank and the flag.
// The card itself shows nothing new; the texts are made when the mouse rests on a cell.

#include <QString>

namespace rfpro {

class CellModel;
class GridView;

// The tooltip of a card cell of the race in gRacecd / gRno; empty where the cell has none.
// Throws db::Error when a query fails.
QString RaceCardToolTip(const CellModel& card, int col, int row);

// Shows RaceCardToolTip over the grid's cells.
void InstallRaceCardToolTips(GridView& card);

} // namespace rfpro
