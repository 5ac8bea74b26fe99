// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/grid/gridhelpers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace rfpro;

namespace {

// Tests the free helpers over CellModel that act on single cells or on blocks given as first
// column, last column, first row, last row. Each test starts from a 4 × 3 grid whose cells hold
// their own "col,row" text, so any cell a helper should leave alone still shows where it sits. The
// checks pin down which cell becomes current, how blocks are clipped and put in order, and how
// lock colours persist across lock and unlock. They also check what ClearCells and ColorCells
// keep, and which variants NullToSpace turns into an ideographic space.
constexpr ColorRef kGrey = RGB(238, 238, 238);
constexpr ColorRef kYellow = RGB(255, 255, 0);
constexpr ColorRef kNavy = RGB(0, 0, 128);

// A 4 x 3 grid with text in every cell.
struct FilledGrid : ::testing::Test
{
    FilledGrid()
    {
        for (int row = 1; row <= 3; ++row)
            for (int col = 1; col <= 4; ++col)
                grid.setText(col, row, QStringLiteral("%1,%2").arg(col).arg(row));
    }
    // Four columns and three rows.
    CellModel grid{4, 3};
};

} // namespace

TEST_F(FilledGrid, CellOperationsMakeTheCellCurrent)
{
    // Single-cell helpers make the cell they touch current, for reads as well as writes.
    SetCellText(grid, 3, 2, QStringLiteral("new"));
    EXPECT_EQ(grid.text(3, 2), QStringLiteral("new"));
    EXPECT_EQ(grid.currentCol(), 3);
    EXPECT_EQ(grid.currentRow(), 2);

    EXPECT_EQ(GetCellText(grid, 1, 3), QStringLiteral("1,3"));
    EXPECT_EQ(grid.currentCol(), 1);
    EXPECT_EQ(grid.currentRow(), 3);

    // Block operations leave the block's first corner current.
    ClearCells(grid, 2, 4, 2, 3);
    EXPECT_EQ(grid.currentCol(), 2);
    EXPECT_EQ(grid.currentRow(), 2);
}

TEST_F(FilledGrid, LockColourMinusOneLeavesTheLockedCellBackground)
{
    grid.setBackColor(2, 2, kGrey);

    // Locks columns 1 to 2 and rows 1 to 2 with a yellow lock background; column 3 stays unlocked.
    LockCells(grid, 1, 2, 1, 2, kYellow);
    EXPECT_TRUE(grid.isLocked(2, 2));
    EXPECT_EQ(grid.shownBackColor(2, 2), kYellow);
    EXPECT_FALSE(grid.isLocked(3, 2));

    // kKeepColor on unlock keeps the stored lock colour, which shows again when the cell is locked
    // once more.
    UnlockCells(grid, 2, 2, 2, 2, kKeepColor);
    EXPECT_FALSE(grid.isLocked(2, 2));
    EXPECT_EQ(grid.shownBackColor(2, 2), kGrey);
    EXPECT_EQ(grid.lockBackColor(2, 2), kYellow);

    LockCells(grid, 2, 2, 2, 2, kKeepColor);
    EXPECT_EQ(grid.shownBackColor(2, 2), kYellow);

    // A real colour given on unlock is stored for the next lock but not shown, since the cell is
    // now unlocked.
    UnlockCells(grid, 2, 2, 2, 2, kNavy);
    EXPECT_EQ(grid.lockBackColor(2, 2), kNavy);
    EXPECT_EQ(grid.shownBackColor(2, 2), kGrey);
    EXPECT_EQ(grid.backColor(2, 2), kGrey);
    EXPECT_TRUE(grid.isLocked(1, 1)); // outside the last blocks
}

TEST_F(FilledGrid, BlocksAreClippedToTheGridAndMayComeReversed)
{
    // A block reaching far past the edge is clipped to the 4 × 3 grid.
    LockCells(grid, 1, 50, 1, 50);
    EXPECT_TRUE(grid.isLocked(4, 3));
    UnlockCells(grid, 3, 2, 3, 2); // last before first
    // Reversed bounds are swapped: 3, 2, 3, 2 covers columns 2 to 3 and rows 2 to 3.
    EXPECT_FALSE(grid.isLocked(2, 2));
    EXPECT_FALSE(grid.isLocked(3, 3));
    EXPECT_TRUE(grid.isLocked(1, 1));
    EXPECT_TRUE(grid.isLocked(4, 3));
    ClearCells(grid, 5, 9, 1, 3); // wholly outside: nothing
    EXPECT_EQ(grid.text(4, 1), QStringLiteral("4,1"));
}

TEST_F(FilledGrid, ClearCellsKeepsColoursLocksAndButtons)
{
    grid.setForeColor(2, 2, RGB(255, 255, 255));
    grid.setBackColor(2, 2, kNavy);
    grid.setButton(2, 2, true);
    grid.setButtonText(2, 2, QStringLiteral("2"));
    LockCells(grid, 2, 2, 2, 2, kYellow);

    // Only text is removed; colours, lock state, lock colour and the button caption all remain.
    ClearCells(grid, 2, 3, 1, 2);
    for (int col : {2, 3})
        for (int row : {1, 2})
            EXPECT_EQ(grid.text(col, row), QString()) << col << "," << row;
    EXPECT_EQ(grid.text(1, 2), QStringLiteral("1,2"));
    EXPECT_EQ(grid.text(2, 3), QStringLiteral("2,3"));
    EXPECT_EQ(grid.foreColor(2, 2), RGB(255, 255, 255));
    EXPECT_EQ(grid.backColor(2, 2), kNavy);
    EXPECT_EQ(grid.lockBackColor(2, 2), kYellow);
    EXPECT_TRUE(grid.isLocked(2, 2));
    EXPECT_TRUE(grid.isButton(2, 2));
    EXPECT_EQ(grid.buttonText(2, 2), QStringLiteral("2"));
}

TEST_F(FilledGrid, ColorCellsSetsBackgroundThenTextColourThenClearsAndKeepsLocks)
{
    LockCells(grid, 1, 4, 1, 3, kYellow);
    QSignalSpy changes(&grid, &QAbstractItemModel::dataChanged);

    // The arguments give the text colour first, then the background: white text on RGB(0, 0, 64).
    ColorCells(grid, 2, 3, 2, 3, RGB(255, 255, 255), RGB(0, 0, 64));

    // There is one dataChanged per step for the whole block, in the order background, text colour,
    // text.
    ASSERT_EQ(changes.count(), 3);
    const auto roles = [&](int i) { return changes[i][2].value<QList<int>>(); };
    EXPECT_TRUE(roles(0).contains(CellModel::BackColorRole));
    EXPECT_TRUE(roles(1).contains(CellModel::ForeColorRole));
    EXPECT_TRUE(roles(2).contains(Qt::DisplayRole));
    for (int col : {2, 3})
        for (int row : {2, 3}) {
            EXPECT_EQ(grid.backColor(col, row), RGB(0, 0, 64));
            EXPECT_EQ(grid.foreColor(col, row), RGB(255, 255, 255));
            EXPECT_EQ(grid.text(col, row), QString());
            // The locks and their yellow lock colour stay in place.
            EXPECT_TRUE(grid.isLocked(col, row));
            EXPECT_EQ(grid.lockBackColor(col, row), kYellow);
        }
    EXPECT_EQ(grid.text(1, 2), QStringLiteral("1,2"));
    // Cells outside the block keep the default background.
    EXPECT_EQ(grid.backColor(4, 3), CellModel::kDefaultBackColor);
}

TEST(NullToSpace, OnlyANullBecomesAnIdeographicSpace)
{
    // U+3000, the ideographic space expected for null input.
    const QString space(QChar(0x3000));
    const struct
    {
        const char* name;
        QVariant value;
        QString expected;
    } cases[] = {
        {"invalid variant", QVariant(), space},
        {"typed null", QVariant(QMetaType::fromType<QString>()), space},
        {"typed null number", QVariant(QMetaType::fromType<int>()), space},
        {"empty text", QVariant(QStringLiteral("")), QString()},
        {"null string held as text", QVariant(QString()), QString()},
        {"text", QVariant(QStringLiteral("逃")), QStringLiteral("逃")},
        {"number", QVariant(12), QStringLiteral("12")},
    };
    // A variant marked null gives the space whatever its type, while a variant holding an empty or
    // a null QString gives an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(NullToSpace(c.value), c.expected) << c.name;
}
