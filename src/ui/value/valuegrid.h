// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the window "妙味馬一覧" shows, without widgets: the day's flagged runners (or every
// runner) by venue, race and total rank in a CellModel, and the line above it.

#include "analysis/oddsgap.h"

#include <QString>

#include <vector>

namespace rfpro {

class CellModel;

// Columns of the list.
enum ValueColumn
{
    kValueVenueCol = 1,
    kValueRaceCol,
    kValueUmabanCol,
    kValueNameCol,
    kValuePredictedCol,
    kValueRealCol,
    kValueGapCol,
    kValueRankCol,
    kValueFlagCol,
    kValueColumns = kValueFlagCol,
};

// Titles and widths; no runner rows.
void DesignValueGrid(CellModel& grid);

// The runners the list shows: the flagged ones, or all of them.
std::vector<ValueRunner> ShownValueRunners(const std::vector<ValueRunner>& day, bool all);

// One row a runner below the title row, the flag cell coloured by its flag.
void FillValueGrid(CellModel& grid, const std::vector<ValueRunner>& shown);

// The line above the list: how many runners are flagged, or why none can be.
QString ValueSummary(const std::vector<ValueRunner>& day);

} // namespace rfpro
