// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/grid/gridhelpers.h"

namespace rfpro {

namespace {

// LockCells and UnlockCells both come through here. A colour goes on before the lock state
// changes, and kKeepColor skips that step, so unlocking with a colour still sets the locked-cell
// background.
void setLock(CellModel& grid, int col1, int col2, int row1, int row2, bool locked, ColorRef lockBackColor)
{
    const CellBlock block{col1, col2, row1, row2};
    if (lockBackColor != kKeepColor)
        grid.setBlockLockBackColor(block, lockBackColor);
    grid.setBlockLocked(block, locked);
    grid.setCurrentCell(col1, row1);
}

} // namespace

void SetCellText(CellModel& grid, int col, int row, const QString& text)
{
    // The current cell moves before the write, so the addressed cell is current when setText runs.
    grid.setCurrentCell(col, row);
    grid.setText(col, row, text);
}

QString GetCellText(CellModel& grid, int col, int row)
{
    grid.setCurrentCell(col, row);
    return grid.text(col, row);
}

void LockCells(CellModel& grid, int col1, int col2, int row1, int row2, ColorRef lockBackColor)
{
    setLock(grid, col1, col2, row1, row2, true, lockBackColor);
}

void UnlockCells(CellModel& grid, int col1, int col2, int row1, int row2, ColorRef lockBackColor)
{
    setLock(grid, col1, col2, row1, row2, false, lockBackColor);
}

void ClearCells(CellModel& grid, int col1, int col2, int row1, int row2)
{
    // A null QString is written to every cell of the block, and only the text role is touched.
    grid.setBlockText({col1, col2, row1, row2}, QString());
    grid.setCurrentCell(col1, row1);
}

void ColorCells(CellModel& grid, int col1, int col2, int row1, int row2, ColorRef foreColor, ColorRef backColor)
{
    const CellBlock block{col1, col2, row1, row2};
    grid.setBlockBackColor(block, backColor);
    grid.setBlockForeColor(block, foreColor);
    // Text is cleared last, after both colours, so a coloured block always ends up empty.
    grid.setBlockText(block, QString());
    grid.setCurrentCell(col1, row1);
}

QString NullToSpace(const QVariant& value)
{
    return value.isNull() ? QStringLiteral("\u3000") : value.toString();
}

} // namespace rfpro
