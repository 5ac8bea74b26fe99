// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Edit behaviour for the grids: how a grid takes keys and pointer, and the locked display
// grids that most windows use.

#include "ui/grid/gridview.h"

namespace rfpro {

// Tab moves between cells, Enter moves to the next cell, a cell stays in edit mode, typing
// replaces the cell's text, block selection is off. Editing itself stays as it was.
void SetSpreadEditMode(GridView& grid);

// SetSpreadEditMode, then Enter does nothing and the pointer over the cells is the plain
// arrow, then the block is locked with its locked-cell background left as it was.
void SetSpreadLocked(GridView& grid, int col1, int col2, int row1, int row2);

// Prepares the race card: with redraw off, the behaviour of SetSpreadLocked over columns 1 to
// 50, rows 1 to 50 (clipped to the grid); then redraw on. Every cell is then read-only and
// every button cell dead until the card unlocks it.
void LockRaceCardGrid(GridView& raceCard);

// The stored layout of a window's grid, the grid named by its objectName.
void SetSpreadLayout(const QString& formName, GridView& grid, bool sizeToFit);

} // namespace rfpro
