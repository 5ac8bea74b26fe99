// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/grid/cellmodel.h"

#include <algorithm>
#include <utility>

namespace rfpro {

namespace {

// Spreadsheet column titles: A .. Z, AA .. AZ, BA ...
QString columnLetters(int col)
{
    QString letters;
    // Bijective base 26 with digits 1..26 shown as A..Z, so the n - 1 shifts give Z rather than
    // A0. Example: col 28 gives (27 % 26) = 1, 'B', then n = 27 / 26 = 1 gives 'A', making "AB".
    // Col 0 or below gives an empty string.
    for (int n = col; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

} // namespace

CellModel::CellModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

CellModel::CellModel(int maxCols, int maxRows, QObject* parent)
    : QAbstractTableModel(parent)
{
    // The grid starts empty (0 × 0), so resizeCells copies nothing and fills default cells.
    // Negative sizes become 0.
    resizeCells(std::max(maxCols, 0), std::max(maxRows, 0));
}

int CellModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows and columns.
    return parent.isValid() ? 0 : m_maxRows;
}

int CellModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_maxCols;
}

QVariant CellModel::data(const QModelIndex& index, int role) const
{
    // checkIndex rejects foreign or out-of-range indexes, so the cellAt below always finds a cell.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int col = colOf(index);
    const int row = rowOf(index);
    const Cell& cell = *cellAt(col, row);
    switch (role) {
    case Qt::DisplayRole:
        // A button cell shows its caption, while EditRole still gives the cell's own text.
        return cell.button ? cell.buttonText : cell.text;
    case Qt::EditRole:
        return cell.text;
    case Qt::ForegroundRole:
        return ToQColor(cell.foreColor);
    case Qt::BackgroundRole:
        // The lock-aware background; BackColorRole gives the ordinary one.
        return ToQColor(shownBackColor(col, row));
    case LockedRole:
        return cell.locked;
    case ButtonRole:
        return cell.button;
    case ButtonTextRole:
        return cell.buttonText;
    case ForeColorRole:
        return cell.foreColor;
    case BackColorRole:
        return cell.backColor;
    case LockBackColorRole:
        return cell.lockBackColor;
    case ButtonColorRole:
        return cell.buttonColor;
    case ButtonTextColorRole:
        return cell.buttonTextColor;
    default:
        return {};
    }
}

bool CellModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // Only the text changes through the model interface; every other role is refused.
    if (role != Qt::EditRole && role != Qt::DisplayRole)
        return false;
    // This goes through changeBlock, so while redraw is off the dataChanged is gathered, not
    // emitted.
    setText(colOf(index), rowOf(index), value.toString());
    return true;
}

QVariant CellModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Sections are 0-based; the header texts take 1-based numbers.
    if (role != Qt::DisplayRole || section < 0)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_maxCols ? columnHeaderText(section + 1) : QVariant();
    return section < m_maxRows ? rowHeaderText(section + 1) : QVariant();
}

Qt::ItemFlags CellModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    const Cell& cell = *cellAt(colOf(index), rowOf(index));
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // A cell is editable only when it is neither locked nor a button.
    if (!cell.locked && !cell.button)
        f |= Qt::ItemIsEditable;
    return f;
}

void CellModel::setMaxCols(int cols)
{
    cols = std::max(cols, 0);
    if (cols == m_maxCols)
        return;
    if (cols > m_maxCols) {
        // The insert is bracketed around the resize so views see the count change in step.
        // Example: growing from 3 to 5 columns inserts sections 3..4.
        beginInsertColumns(QModelIndex(), m_maxCols, cols - 1);
        resizeCells(cols, m_maxRows);
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), cols, m_maxCols - 1);
        resizeCells(cols, m_maxRows);
        endRemoveColumns();
    }
    // Rows or columns added or removed are announced at once above; geometryChanged may still wait
    // for redraw.
    geometryTouched();
}

void CellModel::setMaxRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows == m_maxRows)
        return;
    if (rows > m_maxRows) {
        beginInsertRows(QModelIndex(), m_maxRows, rows - 1);
        resizeCells(m_maxCols, rows);
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), rows, m_maxRows - 1);
        resizeCells(m_maxCols, rows);
        endRemoveRows();
    }
    geometryTouched();
}

void CellModel::resizeCells(int cols, int rows)
{
    // The row stride changes with the column count, so surviving cells are moved into a new
    // vector. Example: going from 3 to 2 columns moves the cell at row index 1, column index 1
    // from 1*3+1 = 4 to 1*2+1 = 3.
    std::vector<Cell> cells(std::size_t(cols) * std::size_t(rows));
    const int keepCols = std::min(cols, m_maxCols);
    const int keepRows = std::min(rows, m_maxRows);
    for (int r = 0; r < keepRows; ++r)
        for (int c = 0; c < keepCols; ++c)
            cells[std::size_t(r) * cols + c] = std::move(m_cells[std::size_t(r) * m_maxCols + c]);
    m_cells = std::move(cells);
    // New lines get the default size, are not hidden, and have a null title (the default header).
    m_columns.resize(cols, Line{kDefaultColumnWidth, false, QString()});
    m_rows.resize(rows, Line{kDefaultRowHeight, false, QString()});
    // The counts are set last because the copy above indexes the old vector with the old
    // m_maxCols.
    m_maxCols = cols;
    m_maxRows = rows;
}

bool CellModel::isCell(int col, int row) const
{
    return col >= 1 && col <= m_maxCols && row >= 1 && row <= m_maxRows;
}

QModelIndex CellModel::cellIndex(int col, int row) const
{
    return isCell(col, row) ? index(row - 1, col - 1) : QModelIndex();
}

// Works on the caller's block in place. Example: col1 = 5, col2 = 0 is swapped to 0..5 and then
// clamped to 1..min(5, maxCols). With maxCols = 0, col2 becomes 0 < col1 = 1, so it returns false.
bool CellModel::clipBlock(CellBlock& block) const
{
    if (block.col1 > block.col2)
        std::swap(block.col1, block.col2);
    if (block.row1 > block.row2)
        std::swap(block.row1, block.row2);
    block.col1 = std::max(block.col1, 1);
    block.row1 = std::max(block.row1, 1);
    block.col2 = std::min(block.col2, m_maxCols);
    block.row2 = std::min(block.row2, m_maxRows);
    return block.col1 <= block.col2 && block.row1 <= block.row2;
}

void CellModel::setCurrentCell(int col, int row)
{
    // Stored as given: it is not checked against the grid and emits nothing.
    m_currentCol = col;
    m_currentRow = row;
}

const CellModel::Cell* CellModel::cellAt(int col, int row) const
{
    if (!isCell(col, row))
        return nullptr;
    // Row-major offset with m_maxCols cells per row.
    return &m_cells[std::size_t(row - 1) * m_maxCols + (col - 1)];
}

CellModel::Cell* CellModel::cellAt(int col, int row)
{
    // The non-const overload reuses the const lookup and its bounds check.
    return const_cast<Cell*>(std::as_const(*this).cellAt(col, row));
}

QString CellModel::text(int col, int row) const
{
    const Cell* cell = cellAt(col, row);
    return cell ? cell->text : QString();
}

ColorRef CellModel::foreColor(int col, int row) const
{
    const Cell* cell = cellAt(col, row);
    return cell ? cell->foreColor : kDefaultForeColor;
}

ColorRef CellModel::backColor(int col, int row) const
{
    const Cell* cell = cellAt(col, row);
    return cell ? cell->backColor : kDefaultBackColor;
}

ColorRef CellModel::lockBackColor(int col, int row) const
{
    const Cell* cell = cellAt(col, row);
    // Outside the grid there is no locked-cell background.
    return cell ? cell->lockBackColor : kKeepColor;
}

ColorRef CellModel::shownBackColor(int col, int row) const
{
    const Cell* cell = cellAt(col, row);
    if (!cell)
        return kDefaultBackColor;
    // kKeepColor means unset, so a locked cell without its own colour shows its ordinary
    // background.
    return cell->locked && cell->lockBackColor != kKeepColor ? cell->lockBackColor : cell->backColor;
}

bool CellModel::isLocked(int col, int row) const
{
    const Cell* cell = cellAt(col, row);
    return cell && cell->locked;
}

bool CellModel::isButton(int col, int row) const
{
    const Cell* cell = cellAt(col, row);
    return cell && cell->button;
}

QString CellModel::buttonText(int col, int row) const
{
    const Cell* cell = cellAt(col, row);
    return cell ? cell->buttonText : QString();
}

ColorRef CellModel::buttonColor(int col, int row) const
{
    const Cell* cell = cellAt(col, row);
    return cell ? cell->buttonColor : kKeepColor;
}

ColorRef CellModel::buttonTextColor(int col, int row) const
{
    const Cell* cell = cellAt(col, row);
    return cell ? cell->buttonTextColor : kKeepColor;
}

template <typename Change>
void CellModel::changeBlock(CellBlock block, const QList<int>& roles, Change change)
{
    // The block is a copy, so clipping it never alters the caller's block; a block wholly outside
    // the grid changes nothing and announces nothing.
    if (!clipBlock(block))
        return;
    for (int row = block.row1; row <= block.row2; ++row)
        for (int col = block.col1; col <= block.col2; ++col)
            change(*cellAt(col, row));
    // One announcement for the whole block, made after every cell has been changed.
    cellsChanged(block, roles);
}

void CellModel::cellsChanged(const CellBlock& block, const QList<int>& roles)
{
    if (m_redraw) {
        // Model indexes take row first, then column, both 0-based.
        Q_EMIT dataChanged(index(block.row1 - 1, block.col1 - 1), index(block.row2 - 1, block.col2 - 1), roles);
        return;
    }
    // The first change gathered while redraw is off becomes the dirty area.
    if (!m_dirtyCells) {
        m_dirty = block;
        m_dirtyCells = true;
        return;
    }
    // Later changes widen it to the bounding rectangle. Example: cols 2..3, rows 1..1 plus cols
    // 5..5, rows 4..4 gives cols 2..5, rows 1..4, so unchanged cells in between are announced too.
    m_dirty.col1 = std::min(m_dirty.col1, block.col1);
    m_dirty.col2 = std::max(m_dirty.col2, block.col2);
    m_dirty.row1 = std::min(m_dirty.row1, block.row1);
    m_dirty.row2 = std::max(m_dirty.row2, block.row2);
}

void CellModel::setText(int col, int row, const QString& text)
{
    setBlockText({col, col, row, row}, text);
}

void CellModel::setForeColor(int col, int row, ColorRef color)
{
    setBlockForeColor({col, col, row, row}, color);
}

void CellModel::setBackColor(int col, int row, ColorRef color)
{
    setBlockBackColor({col, col, row, row}, color);
}

void CellModel::setLocked(int col, int row, bool locked)
{
    setBlockLocked({col, col, row, row}, locked);
}

void CellModel::setButton(int col, int row, bool button)
{
    // DisplayRole is listed because a button cell shows its caption in place of its text.
    changeBlock({col, col, row, row}, {Qt::DisplayRole, ButtonRole}, [button](Cell& c) { c.button = button; });
}

void CellModel::setButtonText(int col, int row, const QString& caption)
{
    changeBlock({col, col, row, row}, {Qt::DisplayRole, ButtonTextRole}, [&caption](Cell& c) {
        c.buttonText = caption;
    });
}

void CellModel::setButtonColor(int col, int row, ColorRef color)
{
    changeBlock({col, col, row, row}, {ButtonColorRole}, [color](Cell& c) { c.buttonColor = color; });
}

void CellModel::setButtonTextColor(int col, int row, ColorRef color)
{
    changeBlock({col, col, row, row}, {ButtonTextColorRole}, [color](Cell& c) { c.buttonTextColor = color; });
}

void CellModel::setBlockText(CellBlock block, const QString& text)
{
    changeBlock(block, {Qt::DisplayRole, Qt::EditRole}, [&text](Cell& c) { c.text = text; });
}

void CellModel::setBlockForeColor(CellBlock block, ColorRef color)
{
    changeBlock(block, {Qt::ForegroundRole, ForeColorRole}, [color](Cell& c) { c.foreColor = color; });
}

void CellModel::setBlockBackColor(CellBlock block, ColorRef color)
{
    changeBlock(block, {Qt::BackgroundRole, BackColorRole}, [color](Cell& c) { c.backColor = color; });
}

void CellModel::setBlockLockBackColor(CellBlock block, ColorRef color)
{
    // BackgroundRole is announced even for unlocked cells, whose shown colour does not change.
    changeBlock(block, {Qt::BackgroundRole, LockBackColorRole}, [color](Cell& c) { c.lockBackColor = color; });
}

void CellModel::setBlockLocked(CellBlock block, bool locked)
{
    // Locking changes the shown background (see shownBackColor), hence BackgroundRole.
    changeBlock(block, {Qt::BackgroundRole, LockedRole}, [locked](Cell& c) { c.locked = locked; });
}

double CellModel::columnWidth(int col) const
{
    // Outside the grid the default width is given.
    return col >= 1 && col <= m_maxCols ? m_columns[col - 1].size : kDefaultColumnWidth;
}

double CellModel::rowHeight(int row) const
{
    return row >= 1 && row <= m_maxRows ? m_rows[row - 1].size : kDefaultRowHeight;
}

bool CellModel::isColumnHidden(int col) const
{
    return col >= 1 && col <= m_maxCols && m_columns[col - 1].hidden;
}

bool CellModel::isRowHidden(int row) const
{
    return row >= 1 && row <= m_maxRows && m_rows[row - 1].hidden;
}

void CellModel::setColumnWidth(int col, double units)
{
    // Negative sizes, out-of-range columns and an unchanged value are ignored, so geometryTouched
    // runs only on a real change.
    if (col < 1 || col > m_maxCols || units < 0 || m_columns[col - 1].size == units)
        return;
    m_columns[col - 1].size = units;
    geometryTouched();
}

void CellModel::setRowHeight(int row, double units)
{
    if (row < 1 || row > m_maxRows || units < 0 || m_rows[row - 1].size == units)
        return;
    m_rows[row - 1].size = units;
    geometryTouched();
}

void CellModel::setColumnHidden(int col, bool hidden)
{
    if (col < 1 || col > m_maxCols || m_columns[col - 1].hidden == hidden)
        return;
    m_columns[col - 1].hidden = hidden;
    geometryTouched();
}

void CellModel::setRowHidden(int row, bool hidden)
{
    if (row < 1 || row > m_maxRows || m_rows[row - 1].hidden == hidden)
        return;
    m_rows[row - 1].hidden = hidden;
    geometryTouched();
}

void CellModel::setVisibleCols(int cols)
{
    cols = std::max(cols, 0);
    if (cols == m_visibleCols)
        return;
    m_visibleCols = cols;
    geometryTouched();
}

void CellModel::setVisibleRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows == m_visibleRows)
        return;
    m_visibleRows = rows;
    geometryTouched();
}

void CellModel::setSizeToFit(bool on)
{
    if (on == m_sizeToFit)
        return;
    m_sizeToFit = on;
    geometryTouched();
}

QString CellModel::columnHeaderText(int col) const
{
    // Only a null title falls back to letters; an empty text set on purpose shows an empty header.
    if (col >= 1 && col <= m_maxCols && !m_columns[col - 1].title.isNull())
        return m_columns[col - 1].title;
    return columnLetters(col);
}

QString CellModel::rowHeaderText(int row) const
{
    if (row >= 1 && row <= m_maxRows && !m_rows[row - 1].title.isNull())
        return m_rows[row - 1].title;
    // Row 0 or below has no default title.
    return row >= 1 ? QString::number(row) : QString();
}

void CellModel::setColumnHeaderText(int col, const QString& text)
{
    if (col < 1 || col > m_maxCols)
        return;
    m_columns[col - 1].title = text;
    // Header changes are announced at once, whatever the redraw state.
    Q_EMIT headerDataChanged(Qt::Horizontal, col - 1, col - 1);
}

void CellModel::setRowHeaderText(int row, const QString& text)
{
    if (row < 1 || row > m_maxRows)
        return;
    m_rows[row - 1].title = text;
    Q_EMIT headerDataChanged(Qt::Vertical, row - 1, row - 1);
}

void CellModel::geometryTouched()
{
    // While redraw is off, geometry changes are only flagged, so several become one
    // geometryChanged.
    if (m_redraw)
        Q_EMIT geometryChanged();
    else
        m_dirtyGeometry = true;
}

void CellModel::setRedraw(bool on)
{
    if (on == m_redraw)
        return;
    m_redraw = on;
    if (!on) {
        // Switching off only records the state; from now on changes are gathered.
        Q_EMIT redrawChanged(false);
        return;
    }
    // Announce the gathered changes while views still hold their repaint, then let them
    // repaint once.
    if (m_dirtyCells) {
        m_dirtyCells = false;
        // The dirty area is clipped again because the grid may have shrunk while redraw was off;
        // if nothing is left, nothing is announced. m_redraw is already true here, so cellsChanged
        // emits at once, with an empty role list meaning all roles.
        if (clipBlock(m_dirty))
            cellsChanged(m_dirty, {});
    }
    if (m_dirtyGeometry) {
        m_dirtyGeometry = false;
        Q_EMIT geometryChanged();
    }
    // Emitted last, so views get the gathered announcements before they repaint.
    Q_EMIT redrawChanged(true);
}

} // namespace rfpro
