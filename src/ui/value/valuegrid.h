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
    // Shown only while the list goes by expected value.
    kValueProbabilityCol, // 推定勝率
    kValueExpectedCol,    // 期待値: what a 100-yen win ticket returns on average
    kValueAllColumns = kValueExpectedCol,
};

// Titles and widths; no runner rows.
void DesignValueGrid(CellModel& grid);

// The runners the list shows: the flagged ones, or all of them.
std::vector<ValueRunner> ShownValueRunners(const std::vector<ValueRunner>& day, bool all);

// One row a runner below the title row, the flag cell coloured by its flag; with `expected`, the
// two columns of the adopted theory's estimate shown.
void FillValueGrid(CellModel& grid, const std::vector<ValueRunner>& shown, bool expected = false);

// By expected value: each runner's probability and expected value from the adopted theory, when
// its weights were fitted (theory/adopted.h); nothing is filled otherwise.
void AddExpectedValues(std::vector<ValueRunner>& day);
// The runners with an expected value, highest first: those above 100 yen, or all of them.
std::vector<ValueRunner> ShownByExpectedValue(const std::vector<ValueRunner>& day, bool all);
// The line above the list by expected value: how many are above 100 yen, or why none can be.
QString ExpectedValueSummary(const std::vector<ValueRunner>& day);

// The line above the list: how many runners are flagged, or why none can be.
QString ValueSummary(const std::vector<ValueRunner>& day);

} // namespace rfpro
