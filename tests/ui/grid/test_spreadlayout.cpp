// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/grid/spreadlayout.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

using namespace rfpro;

namespace {

// Builds a layout whose stored width for column c is 30 + c (31 for column 1), so each expected
// width names its column; heights come from Gtakasa.
SpreadLayout layoutOf(double loopcol, double maxRow, double gtakasa)
{
    SpreadLayout layout;
    layout.loopcol = loopcol;
    layout.MaxRow = maxRow;
    layout.Gtakasa = gtakasa;
    layout.Hcol = 16;
    layout.Hrow = 8;
    for (int i = 0; i < kSpreadLayoutWidths; ++i)
        layout.widths[i] = 31 + i;
    return layout;
}

} // namespace

TEST(RoundHalfEven, RoundsHalvesToTheEvenInteger)
{
    // Exact halves go to the even neighbour in both signs, other fractions go to the nearest
    // integer, and NaN yields 0.
    const std::pair<double, int> cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {2.4, 2}, {2.6, 3}, {7, 7}, {-2.6, -3},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (auto [value, expected] : cases)
        EXPECT_EQ(RoundHalfEven(value), expected) << value;
}

TEST(ApplySpreadLayout, ScalesWidthsBy15Point5AndHeightsBy15)
{
    // At tpp 15 the stored values stand; otherwise widths scale by tpp / 15.5 and heights by tpp /
    // 15, e.g. tpp 12 gives 31 * 12 / 15.5 = 24 and 20 * 12 / 15 = 16.
    const struct
    {
        int tpp;
        double width1;
        double width2;
        double height;
    } cases[] = {
        {15, 31, 2.87, 20},  // stored values as they are
        {12, 24, 2.87 * 12 / 15.5, 16},
        {20, 40, 2.87 * 20 / 15.5, 20.0 * 20 / 15},
    };
    for (const auto& c : cases) {
        CellModel grid(40, 10);
        SpreadLayout layout = layoutOf(2, 1, 20);
        // A fractional width shows that scaled widths are not rounded.
        layout.widths[1] = 2.87;
        applySpreadLayout(grid, layout, c.tpp, true);
        EXPECT_DOUBLE_EQ(grid.columnWidth(1), c.width1) << c.tpp;
        EXPECT_DOUBLE_EQ(grid.columnWidth(2), c.width2) << c.tpp;
        EXPECT_DOUBLE_EQ(grid.rowHeight(1), c.height) << c.tpp;
    }
}

TEST(ApplySpreadLayout, SizesRowsToRoundedMaxRowAndColumnsWhileNotPastLoopcol)
{
    CellModel grid(40, 10);
    // MaxRow 2.5 rounds half-even to 2 rows; loopcol 5.5 sizes columns 1 to 5, the last at 30 + 5
    // = 35.
    applySpreadLayout(grid, layoutOf(5.5, 2.5, 20), 15, false);
    EXPECT_EQ(grid.rowHeight(2), 20);
    EXPECT_EQ(grid.rowHeight(3), CellModel::kDefaultRowHeight);
    EXPECT_EQ(grid.columnWidth(5), 35);
    EXPECT_EQ(grid.columnWidth(6), CellModel::kDefaultColumnWidth);

    CellModel other(40, 10);
    // MaxRow 3.5 rounds up to 4, and a whole loopcol of 3 still includes column 3.
    applySpreadLayout(other, layoutOf(3, 3.5, 20), 15, false);
    EXPECT_EQ(other.rowHeight(4), 20);
    EXPECT_EQ(other.rowHeight(5), CellModel::kDefaultRowHeight);
    EXPECT_EQ(other.columnWidth(3), 33);
    EXPECT_EQ(other.columnWidth(4), CellModel::kDefaultColumnWidth);
}

TEST(ApplySpreadLayout, NeverSizesPastTheThirtySeventhColumnOrTheGrid)
{
    CellModel grid(40, 3);
    // loopcol 45 stops at column 37 (stored width 67), and MaxRow 9 stops at the grid's 3 rows.
    applySpreadLayout(grid, layoutOf(45, 9, 20), 15, false);
    EXPECT_EQ(grid.columnWidth(37), 67);
    EXPECT_EQ(grid.columnWidth(38), CellModel::kDefaultColumnWidth);
    EXPECT_EQ(grid.rowHeight(3), 20);
}

TEST(ApplySpreadLayout, ZeroCountsStillSetVisibleCountsAndSizeToFit)
{
    CellModel grid(20, 10);
    // Nothing is sized, yet Hcol 16.5 and Hrow 7.5 round half-even to 16 visible columns and 8
    // visible rows, and the last argument sets sizeToFit.
    SpreadLayout layout = layoutOf(0, 0, 20);
    layout.Hcol = 16.5;
    layout.Hrow = 7.5;
    applySpreadLayout(grid, layout, 12, true);
    for (int col = 1; col <= 20; ++col)
        EXPECT_EQ(grid.columnWidth(col), CellModel::kDefaultColumnWidth);
    for (int row = 1; row <= 10; ++row)
        EXPECT_EQ(grid.rowHeight(row), CellModel::kDefaultRowHeight);
    EXPECT_EQ(grid.visibleCols(), 16);
    EXPECT_EQ(grid.visibleRows(), 8);
    EXPECT_TRUE(grid.sizeToFit());

    applySpreadLayout(grid, layout, 12, false);
    EXPECT_FALSE(grid.sizeToFit());
}

TEST(ApplySpreadLayout, SwitchesRedrawOffAndOnOnceAndAnnouncesGeometryOnce)
{
    CellModel grid(40, 10);
    QSignalSpy redraw(&grid, &CellModel::redrawChanged);
    QSignalSpy geometry(&grid, &CellModel::geometryChanged);
    QSignalSpy data(&grid, &QAbstractItemModel::dataChanged);

    // The whole layout is applied inside one redraw-off bracket and reported as one geometry
    // change, with no data changes.
    applySpreadLayout(grid, layoutOf(16, 8, 10.5), 15, true);

    ASSERT_EQ(redraw.count(), 2);
    EXPECT_FALSE(redraw[0][0].toBool());
    EXPECT_TRUE(redraw[1][0].toBool());
    EXPECT_EQ(geometry.count(), 1);
    EXPECT_EQ(data.count(), 0);
    EXPECT_TRUE(grid.redraw());
}
