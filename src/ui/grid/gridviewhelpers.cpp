// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/grid/gridviewhelpers.h"

#include "ui/grid/gridhelpers.h"
#include "ui/grid/spreadlayout.h"

namespace rfpro {

// Reads the grid's current behaviour and changes five of its fields, so editingAllowed and
// arrowPointer keep whatever they were before the call.
void SetSpreadEditMode(GridView& grid)
{
    GridView::EditBehaviour edit = grid.editBehaviour();
    edit.tabMovesBetweenCells = true;
    edit.enterAction = GridView::EnterAction::NextCell;
    edit.editModePermanent = true;
    edit.typingReplacesText = true;
    edit.blockSelection = false;
    grid.setEditBehaviour(edit);
}

void SetSpreadLocked(GridView& grid, int col1, int col2, int row1, int row2)
{
    SetSpreadEditMode(grid);
    // Re-read after SetSpreadEditMode so that the two changes below sit on top of the five it
    // made; a copy taken before that call would undo them.
    GridView::EditBehaviour edit = grid.editBehaviour();
    edit.enterAction = GridView::EnterAction::Nothing;
    edit.arrowPointer = true;
    grid.setEditBehaviour(edit);
    // The column and row bounds go to LockCells as given; the behaviour is set first, so it
    // applies whether or not the block is inside the grid.
    LockCells(*grid.cellModel(), col1, col2, row1, row2, kKeepColor);
}

void LockRaceCardGrid(GridView& raceCard)
{
    CellModel& cells = *raceCard.cellModel();
    // Redraw is off for the whole lock and switched on once after it. The grid ends with redraw
    // on, even if it was off before this call.
    cells.setRedraw(false);
    SetSpreadLocked(raceCard, 1, 50, 1, 50);
    cells.setRedraw(true);
}

void SetSpreadLayout(const QString& formName, GridView& grid, bool sizeToFit)
{
    // The widget's objectName is the key looked up as the stored grid name, so it must match the
    // name the layout was stored under.
    SetSpreadLayout(formName, grid.objectName(), *grid.cellModel(), sizeToFit);
}

} // namespace rfpro
