// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The cells of one grid and the grid's geometry, kept apart from any widget so that window
// logic can fill and inspect grids without a screen.
//
// Addressing: the windows address cells by column and row from 1. Column c, row r is the
// model index (row r - 1, column c - 1); column 0 and row 0 are the headers, whose texts come
// from headerData (a title per column or row, else A, B, ... AA and 1, 2, ...). Reads outside
// the grid give the defaults, writes outside it are dropped, and blocks are clipped to it.
//
// Per cell: text, text colour, background colour, a locked-cell background, the locked flag,
// and the button flag with the button's caption, face and caption colours. Defaults: empty
// text, black on white, no locked-cell background, unlocked, not a button.
//
// Locked-cell background: a locked cell may show a background of its own in place of its
// ordinary one. Each cell keeps that colour (none by default). It shows only while the cell
// is locked, so unlocking brings back the ordinary background and locking again shows the
// kept colour; setting it never touches the ordinary background.
//
// Geometry is held in the grid's own units: column widths in characters, row heights in the
// grid's row unit (points). GridView turns them into pixels.
//
// Redraw: while redraw is off, cell and geometry changes are gathered and announced once,
// as one dataChanged over the changed area and one geometryChanged, when it is switched on.
// Changes of the grid's size (rows or columns added or removed) are announced at once.

#include "ui/grid/colorref.h"

#include <QAbstractTableModel>
#include <QString>

#include <vector>

namespace rfpro {

// A block of cells from column col1 to col2 and row row1 to row2, inclusive, 1-based.
struct CellBlock
{
    int col1 = 0;
    int col2 = 0;
    int row1 = 0;
    int row2 = 0;
};

class CellModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Raw values beside the display roles. Colours are ColorRef values (ints); the two
    // optional ones hold kKeepColor when unset.
    enum Role
    {
        LockedRole = Qt::UserRole + 1,
        ButtonRole,
        ButtonTextRole,
        ForeColorRole,
        BackColorRole,       // the ordinary background, whatever the lock
        LockBackColorRole,   // kKeepColor: none
        ButtonColorRole,     // kKeepColor: the face takes the cell's shown background
        ButtonTextColorRole, // kKeepColor: the caption takes the cell's text colour
    };

    static constexpr double kDefaultColumnWidth = 8.0;
    static constexpr double kDefaultRowHeight = 12.0;
    static constexpr ColorRef kDefaultForeColor = RGB(0, 0, 0);
    static constexpr ColorRef kDefaultBackColor = RGB(255, 255, 255);

    explicit CellModel(QObject* parent = nullptr);
    CellModel(int maxCols, int maxRows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Only the text can be edited through the model interface (EditRole or DisplayRole).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Locked cells and button cells are not editable.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Grid size. Shrinking drops the cells beyond the new size; growing adds default cells.
    int maxCols() const { return m_maxCols; }
    int maxRows() const { return m_maxRows; }
    void setMaxCols(int cols);
    void setMaxRows(int rows);

    bool isCell(int col, int row) const;
    QModelIndex cellIndex(int col, int row) const;
    static int colOf(const QModelIndex& index) { return index.column() + 1; }
    static int rowOf(const QModelIndex& index) { return index.row() + 1; }
    // Orders the corners and clips the block to the grid; false when nothing of it is left.
    bool clipBlock(CellBlock& block) const;

    // The cell that cell operations last addressed (0, 0 before any). It is not the view's
    // cursor: setting it moves nothing on screen.
    int currentCol() const { return m_currentCol; }
    int currentRow() const { return m_currentRow; }
    void setCurrentCell(int col, int row);

    QString text(int col, int row) const;
    ColorRef foreColor(int col, int row) const;
    ColorRef backColor(int col, int row) const;
    ColorRef lockBackColor(int col, int row) const;
    // The background the cell shows: the locked-cell background while locked and set.
    ColorRef shownBackColor(int col, int row) const;
    bool isLocked(int col, int row) const;
    bool isButton(int col, int row) const;
    QString buttonText(int col, int row) const;
    ColorRef buttonColor(int col, int row) const;
    ColorRef buttonTextColor(int col, int row) const;

    void setText(int col, int row, const QString& text);
    void setForeColor(int col, int row, ColorRef color);
    void setBackColor(int col, int row, ColorRef color);
    void setLocked(int col, int row, bool locked);
    void setButton(int col, int row, bool button);
    void setButtonText(int col, int row, const QString& caption);
    void setButtonColor(int col, int row, ColorRef color);
    void setButtonTextColor(int col, int row, ColorRef color);

    // Block forms; the block is clipped to the grid. They leave the current cell alone.
    void setBlockText(CellBlock block, const QString& text);
    void setBlockForeColor(CellBlock block, ColorRef color);
    void setBlockBackColor(CellBlock block, ColorRef color);
    // kKeepColor removes the locked-cell background.
    void setBlockLockBackColor(CellBlock block, ColorRef color);
    void setBlockLocked(CellBlock block, bool locked);

    // Geometry in the grid's units; see the file comment.
    double columnWidth(int col) const;
    double rowHeight(int row) const;
    bool isColumnHidden(int col) const;
    bool isRowHidden(int row) const;
    void setColumnWidth(int col, double units);
    void setRowHeight(int row, double units);
    void setColumnHidden(int col, bool hidden);
    void setRowHidden(int row, bool hidden);

    // How many columns and rows the grid shows when it sizes itself to fit; 0 means all.
    int visibleCols() const { return m_visibleCols; }
    int visibleRows() const { return m_visibleRows; }
    void setVisibleCols(int cols);
    void setVisibleRows(int rows);
    // Size to fit: the grid's widget takes exactly the size of the visible columns and rows.
    bool sizeToFit() const { return m_sizeToFit; }
    void setSizeToFit(bool on);

    // Header titles; a null text gives back the default title.
    QString columnHeaderText(int col) const;
    QString rowHeaderText(int row) const;
    void setColumnHeaderText(int col, const QString& text);
    void setRowHeaderText(int row, const QString& text);

    bool redraw() const { return m_redraw; }
    void setRedraw(bool on);

Q_SIGNALS:
    void redrawChanged(bool on);
    // Column widths, row heights, hidden flags, visible counts, size to fit or grid size changed.
    void geometryChanged();

private:
    struct Cell
    {
        QString text;
        QString buttonText;
        ColorRef foreColor = kDefaultForeColor;
        ColorRef backColor = kDefaultBackColor;
        ColorRef lockBackColor = kKeepColor;
        ColorRef buttonColor = kKeepColor;
        ColorRef buttonTextColor = kKeepColor;
        bool locked = false;
        bool button = false;
    };
    struct Line
    {
        double size = 0;
        bool hidden = false;
        QString title; // null: default title
    };

    const Cell* cellAt(int col, int row) const;
    Cell* cellAt(int col, int row);
    // Applies `change` to every cell of the clipped block and announces the roles.
    template <typename Change>
    void changeBlock(CellBlock block, const QList<int>& roles, Change change);
    void cellsChanged(const CellBlock& block, const QList<int>& roles);
    void geometryTouched();
    void resizeCells(int cols, int rows);

    std::vector<Cell> m_cells; // row-major, m_maxCols per row
    std::vector<Line> m_columns;
    std::vector<Line> m_rows;
    int m_maxCols = 0;
    int m_maxRows = 0;
    int m_currentCol = 0;
    int m_currentRow = 0;
    int m_visibleCols = 0;
    int m_visibleRows = 0;
    bool m_sizeToFit = false;

    bool m_redraw = true;
    bool m_dirtyCells = false;
    CellBlock m_dirty;
    bool m_dirtyGeometry = false;
};

// Switches a grid's redraw off for a scope and puts back what it was.
class RedrawSuspender
{
public:
    explicit RedrawSuspender(CellModel& grid)
        : m_grid(grid)
        , m_was(grid.redraw())
    {
        m_grid.setRedraw(false);
    }
    ~RedrawSuspender() { m_grid.setRedraw(m_was); }
    RedrawSuspender(const RedrawSuspender&) = delete;
    RedrawSuspender& operator=(const RedrawSuspender&) = delete;

private:
    CellModel& m_grid;
    bool m_was;
};

} // namespace rfpro
