// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The "内訳" page of the horse detail window, without widgets: the breakdown of the runner on
// display (the same parts as rfpro explain) in a grid of three columns, part, value and source,
// and the heading above it.

#include "rating/breakdown.h"
#include "selection/selection.h"

#include <QString>

#include <optional>

namespace rfpro {

class CellModel;

inline constexpr int kBreakdownRows = 30; // the title row and room for every part

void DesignBreakdownGrid(CellModel& grid);
// Empties the part rows, then writes one line a part; nothing for a runner without a row.
void FillBreakdownGrid(CellModel& grid, const std::optional<Breakdown>& breakdown);
// "内訳　馬番 3　基準指数 46.2　総合率 48.2　WP 2100", or why there is nothing to show.
QString BreakdownHeading(int umaban, const std::optional<Breakdown>& breakdown);

// The breakdown of the runner chosen. Throws db::Error.
std::optional<Breakdown> ShownRunnerBreakdown(const RaceSelection& runner);

} // namespace rfpro
