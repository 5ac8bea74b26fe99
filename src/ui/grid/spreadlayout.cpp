// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/grid/spreadlayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rfpro {

// Non-finite input gives 0. Otherwise the floor and its fraction decide: 2.5 has floor 2, fraction
// 0.5, and an even floor, so it stays 2; 3.5 has an odd floor 3 and goes to 4.
int RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double lower = std::floor(value);
    const double fraction = value - lower;
    double rounded = lower;
    // fmod keeps the sign, so an odd negative floor gives -1, which is still not 0: -2.5 has floor
    // -3, fraction 0.5, and rounds up to -2, the even neighbour.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0))
        rounded = lower + 1.0;
    constexpr double kMax = std::numeric_limits<int>::max();
    constexpr double kMin = std::numeric_limits<int>::min();
    // Clamped while still a double, because converting a double outside int's range to int is
    // undefined.
    return int(std::clamp(rounded, kMin, kMax));
}

void applySpreadLayout(CellModel& grid, const SpreadLayout& layout, int twipsPerPixel, bool sizeToFit)
{
    grid.setRedraw(false);

    // MaxRow is rounded before it is capped by the grid: a stored 20.5 sizes rows 1 to 20.
    const int lastRow = std::min(RoundHalfEven(layout.MaxRow), grid.maxRows());
    // Scaled by the screen's twips per pixel: 19.6 on a 12-twips screen gives 19.6 × 12 ÷ 15 =
    // 15.68.
    const double height = layout.Gtakasa * twipsPerPixel / 15.0;
    for (int row = 1; row <= lastRow; ++row)
        grid.setRowHeight(row, height);

    // The column count is compared as stored, not rounded: 5.5 sizes columns 1 to 5.
    for (int col = 1; col <= kSpreadLayoutWidths && col <= layout.loopcol; ++col) {
        const double stored = layout.widths[col - 1];
        // Off a 15-twips screen the divisor is 15.5, not 15: a stored 10 at 12 twips gives 10 × 12
        // ÷ 15.5 ≈ 7.74.
        grid.setColumnWidth(col, twipsPerPixel == 15 ? stored : stored * twipsPerPixel / 15.5);
    }

    // Rounded half to even: an Hcol of 5.5 gives 6, and one of 4.5 gives 4.
    grid.setVisibleCols(RoundHalfEven(layout.Hcol));
    grid.setVisibleRows(RoundHalfEven(layout.Hrow));
    // Set while redraw is still off, so the resize it may cause waits for the single switch-on
    // below.
    grid.setSizeToFit(sizeToFit);

    grid.setRedraw(true);
}

} // namespace rfpro
