// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/texttable.h"

using namespace Qt::StringLiterals;

namespace rfpro {

TextTableModel::TextTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// Swaps the pin flag, headers and rows between beginResetModel and endResetModel, so attached
// views and the sorter drop every old index at once. A row may hold fewer cells than there are
// headers; data() answers nothing for the missing ones.
void TextTableModel::setTable(const QStringList& headers, std::vector<TextRow> rows, bool pinLastRow)
{
    beginResetModel();
    m_pinLastRow = pinLastRow;
    m_headers = headers;
    m_rows = std::move(rows);
    endResetModel();
}

// Every cell keeps its text as shown. From column textColumns on, the text with its commas removed
// is parsed as a double, so "1,234.5" sorts as 1234.5. Text that does not parse, such as "-" or an
// empty cell, keeps an invalid sortValue and sorts by its text.
TextRow TextTableModel::figureRow(const QStringList& cells, int textColumns)
{
    TextRow row;
    row.reserve(std::size_t(cells.size()));
    for (qsizetype i = 0; i < cells.size(); ++i) {
        TextCell cell{cells[i], {}, {}};
        if (i >= textColumns) {
            QString digits = cells[i];
            digits.remove(u',');
            bool ok = false;
            const double value = digits.toDouble(&ok);
            if (ok)
                cell.sortValue = value;
        }
        row.push_back(std::move(cell));
    }
    return row;
}

// The table is flat: a valid parent has no children.
int TextTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TextTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // checkIndex has already bounded the row by m_rows. The column is checked here against the
    // row's own length, since rows can be shorter than the headers.
    const TextRow& row = m_rows[std::size_t(index.row())];
    if (std::size_t(index.column()) >= row.size())
        return {};
    const TextCell& cell = row[std::size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return cell.text;
    case PinnedRole:
        // Only the last row is pinned, and only when setTable asked for it.
        return m_pinLastRow && index.row() == int(m_rows.size()) - 1;
    case SortRole:
        // The sorter reads this role. A cell without a figure falls back to its text.
        return cell.sortValue.isValid() ? cell.sortValue : QVariant(cell.text);
    case Qt::BackgroundRole:
        return cell.background.isValid() ? QVariant(cell.background) : QVariant();
    case Qt::ToolTipRole:
        return cell.toolTip.isEmpty() ? QVariant() : QVariant(cell.toolTip);
    case Qt::TextAlignmentRole:
        // Cells that have a figure align right, like numbers; all others align left.
        return cell.sortValue.isValid() ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                        : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

void TextTableModel::setHeaderToolTip(const QString& header, const QString& toolTip)
{
    // A second tip for the same title replaces the first. It is keyed by title, not column, so it
    // follows the header into any table that uses it.
    m_headerTips.insert(header, toolTip);
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections get the base class's default.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::ToolTipRole) {
        const auto tip = m_headerTips.constFind(m_headers[section]);
        return tip == m_headerTips.constEnd() ? QVariant() : QVariant(*tip);
    }
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_headers[section];
}

TextTableSorter::TextTableSorter(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    // The sort uses the figures that figureRow stored, not the display text.
    setSortRole(TextTableModel::SortRole);
}

bool TextTableSorter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const bool leftPinned = left.data(TextTableModel::PinnedRole).toBool();
    const bool rightPinned = right.data(TextTableModel::PinnedRole).toBool();
    // Example: sorting ascending with the left row pinned returns rightPinned (false), so the
    // pinned row is never less and ends last. Sorting descending returns leftPinned (true); the
    // reversed order then also puts it last.
    if (leftPinned != rightPinned) {
        // Descending order reverses the comparison; the pinned row must still come last.
        return sortOrder() == Qt::AscendingOrder ? rightPinned : leftPinned;
    }
    return QSortFilterProxyModel::lessThan(left, right);
}

QString TextTableModel::text(int row, int column) const
{
    // This goes through data(), so an index outside the table or a missing cell gives an empty
    // string.
    return data(index(row, column), Qt::DisplayRole).toString();
}

} // namespace rfpro
