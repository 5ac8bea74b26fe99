// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A read-only table of text cells for the history window's tables: each cell has the text it
// shows, a value to sort by (numbers sort as numbers), and optionally a background colour.

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace rfpro {

struct TextCell
{
    QString text;
    QVariant sortValue; // invalid: sort by the text
    QColor background;  // invalid: the view's own
    QString toolTip;    // empty: none
};
using TextRow = std::vector<TextCell>;

class TextTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The role under which a cell's sort value is read (QSortFilterProxyModel::setSortRole).
    static constexpr int SortRole = Qt::UserRole + 1;
    // True for a row that stays last whatever the sort (a table's total).
    static constexpr int PinnedRole = Qt::UserRole + 2;

    explicit TextTableModel(QObject* parent = nullptr);

    void setTable(const QStringList& headers, std::vector<TextRow> rows, bool pinLastRow = false);
    // A tooltip for the column titled `header`, in every table set after.
    void setHeaderToolTip(const QString& header, const QString& toolTip);
    // Cells of text whose figures after the first `textColumns` columns are numbers to sort by.
    static TextRow figureRow(const QStringList& cells, int textColumns);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of a cell (tests and the command line read what the window shows).
    QString text(int row, int column) const;

private:
    QStringList m_headers;
    QHash<QString, QString> m_headerTips;
    std::vector<TextRow> m_rows;
    bool m_pinLastRow = false;
};

// Sorts by TextTableModel::SortRole and keeps a pinned row last in either order.
class TextTableSorter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit TextTableSorter(QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

} // namespace rfpro
