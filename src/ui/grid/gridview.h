// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The grid widget: a table view over a CellModel that paints button cells as push buttons,
// takes its geometry from the model and follows the model's redraw switch.
//
// Units to pixels:
// - a column width is in characters of the grid's font: pixels = units × the advance of the
//   digit "0" in the view's font (or a fixed charUnitPixels() when set), rounded. Stored widths
//   thus keep their meaning across fonts, and the smaller font that a 12-twips screen gets
//   goes with the narrower widths that the stored layouts scale to there;
// - a row height is in points: pixels = units × 4 ÷ 3 (a point at 96 pixels per inch),
//   rounded, so rows of 11 are 15 pixels and rows of 19.6 are 26, whatever the font.
//
// Size to fit: while the model's flag is on, the widget resizes itself to exactly its frame,
// the shown headers and the first visibleCols() shown columns and visibleRows() shown rows
// (all of them when the count is 0 or larger than the grid), plus a scroll bar on each side
// that does not show everything.
//
// Painting: a cell's text sits one pixel in from its edges, on the cell's own background; a
// selection never tints it (the cell the user picked shows a dotted frame while the grid has
// focus). Digits take the half-width companion face of the MS proportional faces, which the
// layouts were measured in. A text that still does not fit is drawn smaller, and the smallest
// size each cell got is kept for tests (drawnPointSizes()).
//
// Zoom: a grid may be drawn larger than designed (a window grown with the screen): the font,
// the width unit and the row heights all scale by the zoom, so rows grow only with the font.
//
// Frozen columns: the first frozenColumns() shown columns stay at the left edge while the rest
// scroll sideways, and moving the cursor (arrows, Tab) never scrolls a cell under them. They
// are drawn by a second view over the same model and selection, which hands its clicks to this
// one: the grid's signals and keys are the same whichever part was clicked.
//
// Redraw: the model's redraw switch maps onto setUpdatesEnabled.
//
// Editing: locked cells and button cells are never edited; other cells only while the edit
// behaviour allows editing. A click on an unlocked button cell (press and release on the
// same cell), or Space on it, emits buttonClicked; a locked button cell does not react.

#include "ui/grid/cellmodel.h"

#include <QFont>
#include <QPersistentModelIndex>
#include <QTableView>

#include <map>
#include <utility>

namespace rfpro {

class GridView : public QTableView
{
    Q_OBJECT

public:
    enum class EnterAction
    {
        Default,  // the view's usual handling
        Nothing,  // Enter is swallowed; in an editor it only commits
        NextCell, // Enter moves to the next cell to the right, then to the next row
    };

    struct EditBehaviour
    {
        bool editingAllowed = true; // unlocked text cells may be edited at all
        bool tabMovesBetweenCells = false;
        EnterAction enterAction = EnterAction::Default;
        bool editModePermanent = false;  // a cell opens its editor as soon as it becomes current
        bool typingReplacesText = false; // an editor opens with its text selected
        bool blockSelection = true;      // several cells can be selected at once
        bool arrowPointer = false;       // plain arrow over the cells instead of the cross
    };

    // Without a model the view makes an empty one of its own.
    explicit GridView(QWidget* parent = nullptr);
    explicit GridView(CellModel* model, QWidget* parent = nullptr);

    CellModel* cellModel() const { return m_model; }
    // A model made by the view is deleted when replaced; a model passed in stays its owner's.
    void setCellModel(CellModel* model);
    // Takes CellModels only; anything else is ignored.
    void setModel(QAbstractItemModel* model) override;

    // The column header row and the row header column (row 0 and column 0).
    void setColumnHeaderVisible(bool visible);
    void setRowHeaderVisible(bool visible);
    bool isColumnHeaderVisible() const;
    bool isRowHeaderVisible() const;

    EditBehaviour editBehaviour() const { return m_edit; }
    void setEditBehaviour(const EditBehaviour& behaviour);

    // Pixels per column-width unit; 0 (the default) follows the font.
    double charUnitPixels() const;
    void setCharUnitPixels(double pixels);
    int columnUnitsToPixels(double units) const;
    // Narrows the width unit, never widens it, so that the shown columns first to last fit in
    // `pixels` (each may round up half a pixel): a layout measured for narrower digits than the
    // font's stays inside its box.
    void fitColumns(int first, int last, double pixels);
    // At the designed size (zoom 1); rowPixels() with the grid's zoom.
    static int rowUnitsToPixels(double units);
    int rowPixels(double units) const;

    double zoom() const { return m_zoom; }
    // Scales the font (from the one the grid had at zoom 1), the width unit and the rows.
    void setZoom(double zoom);

    int frozenColumns() const { return m_frozenCount; }
    void setFrozenColumns(int count);
    // The size that shows every shown column and row: frame, shown headers and cells, no
    // scroll bars.
    QSize wholeSize() const;

    // The size that size to fit gives, whether or not it is on.
    QSize fittedSize() const;
    QSize sizeHint() const override;

    // The button cell held down by the mouse, for painting it sunken.
    QModelIndex pressedButton() const { return m_pressedButton; }

    // The smallest point size each cell's text was drawn in since the last clear, by (column,
    // row); cells drawn without text are absent. A text too long for its cell is drawn smaller,
    // and this is how a test sees it.
    using DrawnSizes = std::map<std::pair<int, int>, double>;
    const DrawnSizes& drawnPointSizes() const { return m_drawnPointSizes; }
    void clearDrawnPointSizes() { m_drawnPointSizes.clear(); }
    void noteDrawnFont(const QModelIndex& index, double pointSize);

Q_SIGNALS:
    void buttonClicked(int col, int row);
    // Any left click on a cell, button cells included.
    void cellClicked(int col, int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;

protected Q_SLOTS:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class FrozenView;
    void applyGeometry();
    // The frozen part's columns, rows and place over this view.
    void applyFrozen();
    void shareWithFrozen();
    int frozenWidth() const;
    // A press and a release on a cell, whichever part of the grid took them.
    void pressOn(const QModelIndex& index);
    void releaseOn(const QModelIndex& index, const QModelIndex& pressed);
    void applyEditBehaviour();
    bool isLiveButton(const QModelIndex& index) const;
    void setPressedButton(const QModelIndex& index);

    CellModel* m_model = nullptr;
    bool m_ownsModel = false;
    EditBehaviour m_edit;
    double m_charUnitPixels = 0;
    double m_zoom = 1;
    QFont m_designedFont;
    bool m_zooming = false;
    int m_frozenCount = 0;
    QTableView* m_frozen = nullptr;
    QPersistentModelIndex m_pressedButton;
    DrawnSizes m_drawnPointSizes;
};

} // namespace rfpro
