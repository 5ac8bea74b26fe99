// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The grid operations every window uses, so that no window deals with blocks and cell
// addressing itself. Columns and rows count from 1; blocks run from the first to the last
// column and row given, inclusive, and are clipped to the grid.
//
// A cell operation leaves the addressed cell as the grid's current cell. A block operation
// leaves the block's first corner (first column, first row) as the current cell, the way a
// grid is left after addressing a block through its corners.

#include "ui/grid/cellmodel.h"

#include <QString>
#include <QVariant>

namespace rfpro {

void SetCellText(CellModel& grid, int col, int row, const QString& text);
QString GetCellText(CellModel& grid, int col, int row);

// Locks the block against editing. A colour other than kKeepColor becomes the block's
// locked-cell background (see CellModel); kKeepColor leaves that colour as it was.
void LockCells(CellModel& grid, int col1, int col2, int row1, int row2, ColorRef lockBackColor = kKeepColor);
// Unlocks the block; the colour is applied as for LockCells.
void UnlockCells(CellModel& grid, int col1, int col2, int row1, int row2, ColorRef lockBackColor = kKeepColor);

// Clears the text of the block; colours, locks and buttons stay.
void ClearCells(CellModel& grid, int col1, int col2, int row1, int row2);
// Sets the block's background, then its text colour, then clears its text. Locks stay.
void ColorCells(CellModel& grid, int col1, int col2, int row1, int row2, ColorRef foreColor, ColorRef backColor);

// A database value as cell text: a null value becomes one ideographic space "　" (U+3000) so
// that the cell or key is never empty; anything else, the empty text included, as its text.
QString NullToSpace(const QVariant& value);

} // namespace rfpro
