// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Stored grid layouts: one row of the layout table per grid, applied over the grid's
// designed layout. The values are in the grid's own units as measured on a screen of 15
// twips per pixel; applySpreadLayout scales them for the screen at hand.

#include "ui/grid/cellmodel.h"

#include <QString>

#include <array>

namespace rfpro {

inline constexpr int kSpreadLayoutWidths = 37;

// One layout row, read as single-precision numbers and held here as double.
struct SpreadLayout
{
    double loopcol = 0; // columns whose width is set, from column 1
    double Hcol = 0;    // visible-column count
    double Hrow = 0;    // visible-row count
    double Gtakasa = 0; // height of rows 1 to MaxRow
    double MaxRow = 0;  // rows whose height is set, from row 1
    std::array<double, kSpreadLayoutWidths> widths{}; // Col1 .. col37
};

// Rounds to the nearest integer, halves to the even one (2.5 -> 2, 3.5 -> 4), as the
// classic integer conversion of the stored numbers does.
int RoundHalfEven(double value);

// Applies a layout with redraw off, switching redraw on once at the end:
// - rows 1 to RoundHalfEven(MaxRow) get the height Gtakasa × twipsPerPixel ÷ 15;
// - columns c = 1, 2, ... while c ≤ loopcol (never past 37) get widths[c - 1] as stored on a
//   15-twips screen, widths[c - 1] × twipsPerPixel ÷ 15.5 on any other;
// - the visible counts become Hcol and Hrow (rounded half to even), size to fit the flag.
// Rows and columns beyond the grid's size are skipped. Headers are never sized.
void applySpreadLayout(CellModel& grid, const SpreadLayout& layout, int twipsPerPixel, bool sizeToFit);

// Applies the stored layout of grid gridName in window formName, read from the working
// database (table spread25). Without a stored row the grid keeps its layout and its redraw
// is never switched off.
void SetSpreadLayout(const QString& formName, const QString& gridName, CellModel& grid, bool sizeToFit);

} // namespace rfpro
