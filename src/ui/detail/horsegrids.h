// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The designed starting layouts of the horse detail window's five grids: size, unit widths and
// heights, colours and the fixed label cells. The profile, past-race and statistics grids are
// then sized from their stored layouts; the training panel and the runner buttons keep these.

#include "ui/grid/cellmodel.h"

namespace rfpro {

inline constexpr ColorRef kProfileLabelBack = RGB(255, 255, 128);
inline constexpr ColorRef kProfileValueBack = RGB(255, 255, 225);
inline constexpr ColorRef kProfileLineColor = RGB(128, 128, 128);
inline constexpr ColorRef kBlockLabelBack = RGB(191, 255, 191);
inline constexpr ColorRef kOddBlockBack = RGB(255, 255, 225);  // races 1, 3 and 5
inline constexpr ColorRef kEvenBlockBack = RGB(225, 255, 255); // races 2 and 4
inline constexpr ColorRef kPastRaceLineColor = RGB(192, 192, 192);
inline constexpr ColorRef kTotalsLabelBack = RGB(255, 255, 128);
inline constexpr ColorRef kTurfBack = RGB(217, 255, 217);
inline constexpr ColorRef kDirtBack = RGB(228, 228, 228);
inline constexpr ColorRef kSingleValueBack = RGB(255, 255, 232);
inline constexpr ColorRef kButtonCellBack = RGB(238, 238, 238);
inline constexpr ColorRef kButtonLineColor = RGB(192, 192, 192);
inline constexpr ColorRef kUncolouredFace = RGB(192, 192, 192);
inline constexpr int kRunnerButtons = 18;

// The background of past-race block i (1 to 5).
constexpr ColorRef BlockColor(int block)
{
    return block % 2 == 1 ? kOddBlockBack : kEvenBlockBack;
}

// Whether row `row` (1 to 20) of the statistics grid compares turf (column 2) with dirt (column 3);
// the other rows show one value and a fixed "－".
bool TotalsRowComparesSurfaces(int row);

void DesignProfileGrid(CellModel& grid);    // Spread1
void DesignTrainingGrid(CellModel& grid);   // Spread3
void DesignPastRaceGrid(CellModel& grid);   // Spread2
void DesignTotalsGrid(CellModel& grid);     // vaSpread2
void DesignRunnerButtons(CellModel& grid);  // vaSpreadBt

// The five grids with their designed layouts and every cell locked, for filling the window's
// contents without a window.
class HorseGrids
{
public:
    HorseGrids();
    CellModel profile;  // Spread1
    CellModel training; // Spread3
    CellModel races;    // Spread2
    CellModel totals;   // vaSpread2
    CellModel buttons;  // vaSpreadBt
};

} // namespace rfpro
