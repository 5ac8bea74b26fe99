// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/grid/cellmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace rfpro;

namespace {

// Exercises CellModel, a Qt item model whose cells are addressed through cellIndex by one-based
// column and row, while QModelIndex rows and columns stay zero-based. The tests cover resizing
// with setMaxCols and setMaxRows, colours kept as packed values and offered as QColor under the
// display roles, and lock and button flags that steer flags() and data(). They also cover default
// header titles and setRedraw, which holds dataChanged and geometryChanged while off and announces
// them once when redraw returns. idx only shortens cellIndex for reading.
QModelIndex idx(const CellModel& m, int col, int row)
{
    return m.cellIndex(col, row);
}

} // namespace

TEST(CellModel, PassesTheModelTesterThroughResizesAndEdits)
{
    CellModel model(3, 2);
    // Fatal mode stops at the first broken model rule, so every resize and edit below must emit
    // consistent insert, remove and change signals.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    model.setText(2, 2, QStringLiteral("x"));
    model.setMaxCols(6);
    model.setMaxRows(5);
    // The new far corner can be addressed straight after growing.
    model.setLocked(6, 5, true);
    model.setButton(1, 1, true);
    EXPECT_TRUE(model.setData(idx(model, 3, 4), QStringLiteral("y")));
    model.setRedraw(false);
    model.setBackColor(1, 1, RGB(1, 2, 3));
    // The tester also checks this shrink, made while changes are being held.
    model.setMaxRows(3);
    model.setRedraw(true);
    model.setMaxCols(2);
    // Both dimensions may reach zero, leaving an empty model.
    model.setMaxCols(0);
    model.setMaxRows(0);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(CellModel, AddressesCellsFromOneAndIgnoresCellsOffTheGrid)
{
    CellModel model(4, 3);
    EXPECT_EQ(model.cellIndex(1, 1), model.index(0, 0));
    // cellIndex(col, row) maps to index(row - 1, col - 1): column 4, row 3 is index(2, 3).
    EXPECT_EQ(model.cellIndex(4, 3), model.index(2, 3));
    // Column or row 0, one past the last, and negatives are all off the grid: they give no index,
    // writes to them are dropped and reads return empty text.
    for (auto [col, row] : {std::pair{0, 1}, {1, 0}, {5, 1}, {1, 4}, {-1, -1}}) {
        EXPECT_FALSE(model.cellIndex(col, row).isValid()) << col << "," << row;
        model.setText(col, row, QStringLiteral("lost"));
        EXPECT_EQ(model.text(col, row), QString());
    }
    model.setText(4, 3, QStringLiteral("last"));
    EXPECT_EQ(model.data(model.index(2, 3)).toString(), QStringLiteral("last"));
}

TEST(CellModel, KeepsCellsWhenTheGridGrowsAndDropsThemWhenItShrinks)
{
    CellModel model(2, 2);
    model.setText(2, 2, QStringLiteral("kept"));
    model.setForeColor(2, 2, RGB(255, 0, 0));
    model.setMaxCols(5);
    model.setMaxRows(4);
    EXPECT_EQ(model.text(2, 2), QStringLiteral("kept"));
    EXPECT_EQ(model.foreColor(2, 2), RGB(255, 0, 0));
    // A column added by growing takes the default width.
    EXPECT_EQ(model.columnWidth(5), CellModel::kDefaultColumnWidth);

    model.setMaxCols(1);
    // Shrinking to one column and growing back leaves column 2 empty with default colours, so a
    // shrink drops cell data rather than hiding it.
    model.setMaxCols(2);
    EXPECT_EQ(model.text(2, 2), QString());
    EXPECT_EQ(model.foreColor(2, 2), CellModel::kDefaultForeColor);
}

TEST(CellModel, GivesColoursAsQColorAndRawValuesUnderItsRoles)
{
    // RGB puts red in the low byte and blue in the third: 1, 2, 3 becomes 0x030201.
    static_assert(RGB(1, 2, 3) == 0x030201);
    static_assert(RGB(255, 255, 255) == 0xFFFFFF);

    CellModel model(2, 2);
    const QModelIndex cell = idx(model, 1, 2);
    // A fresh cell is black on white, unlocked and not a button, and its lock background is
    // kKeepColor.
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    EXPECT_FALSE(cell.data(CellModel::LockedRole).toBool());
    EXPECT_FALSE(cell.data(CellModel::ButtonRole).toBool());
    EXPECT_EQ(cell.data(CellModel::LockBackColorRole).toInt(), kKeepColor);

    model.setBackColor(1, 2, RGB(0, 0, 128));
    model.setForeColor(1, 2, RGB(255, 128, 0));
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(0, 0, 128));
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 128, 0));
    // The raw roles return the packed value: RGB(0, 0, 128) is 0x800000 and RGB(255, 128, 0) is
    // 0x0080FF.
    EXPECT_EQ(cell.data(CellModel::BackColorRole).toInt(), 0x800000);
    EXPECT_EQ(cell.data(CellModel::ForeColorRole).toInt(), 0x0080FF);
}

TEST(CellModel, ShowsTheLockedCellBackgroundOnlyWhileLocked)
{
    CellModel model(1, 1);
    model.setBackColor(1, 1, RGB(238, 238, 238));
    model.setBlockLockBackColor({1, 1, 1, 1}, RGB(255, 255, 0));
    EXPECT_EQ(model.shownBackColor(1, 1), RGB(238, 238, 238));
    model.setLocked(1, 1, true);
    // While the cell is locked, both shownBackColor and BackgroundRole give the lock colour, yet
    // backColor still holds the cell's own grey.
    EXPECT_EQ(model.shownBackColor(1, 1), RGB(255, 255, 0));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
    EXPECT_EQ(model.backColor(1, 1), RGB(238, 238, 238));
    // With kKeepColor as the lock colour, even a locked cell shows its own background.
    model.setBlockLockBackColor({1, 1, 1, 1}, kKeepColor);
    EXPECT_EQ(model.shownBackColor(1, 1), RGB(238, 238, 238));
}

TEST(CellModel, ButtonCellsShowTheirCaptionAndKeepTheirText)
{
    CellModel model(1, 1);
    model.setText(1, 1, QStringLiteral("text"));
    model.setButton(1, 1, true);
    model.setButtonText(1, 1, QStringLiteral("5"));
    const QModelIndex cell = model.index(0, 0);
    // The display shows the caption, while editing sees the cell text underneath it.
    EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QStringLiteral("5"));
    EXPECT_EQ(cell.data(Qt::EditRole).toString(), QStringLiteral("text"));
    EXPECT_EQ(cell.data(CellModel::ButtonColorRole).toInt(), kKeepColor);
}

TEST(CellModel, OnlyUnlockedTextCellsAreEditable)
{
    CellModel model(3, 1);
    model.setLocked(2, 1, true);
    model.setButton(3, 1, true);
    EXPECT_TRUE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    // Locked cells and button cells lose ItemIsEditable but keep ItemIsSelectable.
    EXPECT_FALSE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.flags(model.index(0, 2)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsSelectable));
}

TEST(CellModel, HeaderTitlesDefaultToLettersAndNumbers)
{
    CellModel model(28, 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("A"));
    EXPECT_EQ(model.headerData(25, Qt::Horizontal).toString(), QStringLiteral("Z"));
    // Column titles count like spreadsheet letters: section 25 is Z and 26 wraps to AA.
    EXPECT_EQ(model.headerData(26, Qt::Horizontal).toString(), QStringLiteral("AA"));
    EXPECT_EQ(model.headerData(27, Qt::Horizontal).toString(), QStringLiteral("AB"));
    // Row titles are one-based numbers, so section 2 shows 3.
    EXPECT_EQ(model.headerData(2, Qt::Vertical).toString(), QStringLiteral("3"));

    QSignalSpy spy(&model, &QAbstractItemModel::headerDataChanged);
    // The setters take one-based numbers, so column 2 is header section 1.
    model.setColumnHeaderText(2, QStringLiteral("馬番"));
    // An empty but non-null title is kept as empty, unlike the null title further down.
    model.setRowHeaderText(1, QString(""));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("馬番"));
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), QString());
    EXPECT_EQ(spy.count(), 2);
    model.setColumnHeaderText(2, QString());
    // A null title brings back the default letter.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("B"));
}

TEST(CellModel, RedrawOffGathersChangesIntoOneAnnouncement)
{
    CellModel model(5, 5);
    QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy geometry(&model, &CellModel::geometryChanged);
    QSignalSpy redraw(&model, &CellModel::redrawChanged);

    model.setRedraw(false);
    model.setText(2, 3, QStringLiteral("a"));
    model.setBackColor(4, 1, RGB(1, 1, 1));
    model.setColumnWidth(1, 3);
    model.setRowHeight(2, 20);
    model.setVisibleCols(3);
    // While redraw is off nothing is announced, although the stored values change at once.
    EXPECT_EQ(data.count(), 0);
    EXPECT_EQ(geometry.count(), 0);
    EXPECT_EQ(model.text(2, 3), QStringLiteral("a")); // readable at once

    model.setRedraw(true);
    ASSERT_EQ(data.count(), 1);
    // The single dataChanged covers the bounding block of every held change: cells (2, 3) and (4,
    // 1) span columns 2 to 4 and rows 1 to 3, so it runs from (2, 1) to (4, 3).
    EXPECT_EQ(data[0][0].toModelIndex(), model.cellIndex(2, 1));
    EXPECT_EQ(data[0][1].toModelIndex(), model.cellIndex(4, 3));
    // The width, height and visible-column changes fold into one geometryChanged.
    EXPECT_EQ(geometry.count(), 1);
    ASSERT_EQ(redraw.count(), 2);
    EXPECT_FALSE(redraw[0][0].toBool());
    EXPECT_TRUE(redraw[1][0].toBool());

    model.setText(1, 1, QStringLiteral("b"));
    EXPECT_EQ(data.count(), 2); // redraw on: announced at once
}

TEST(CellModel, RedrawSuspenderRestoresTheEarlierState)
{
    CellModel model(1, 1);
    QSignalSpy redraw(&model, &CellModel::redrawChanged);
    {
        RedrawSuspender outer(model);
        {
            RedrawSuspender inner(model);
            EXPECT_FALSE(model.redraw());
        }
        EXPECT_FALSE(model.redraw());
    }
    EXPECT_TRUE(model.redraw());
    // Only the outer suspender switches redraw, so exactly one off and one on are emitted.
    EXPECT_EQ(redraw.count(), 2);
}
