// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/detail/horsegrids.h"

#include "ui/grid/gridhelpers.h"

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

constexpr ColorRef kBlack = RGB(0, 0, 0);
constexpr ColorRef kWhite = RGB(255, 255, 255);

// Assigns widths to columns 1, 2, 3 and so on in the order given; any column past the list keeps
// its width.
void setWidths(CellModel& grid, std::initializer_list<double> widths)
{
    int col = 1;
    for (double width : widths)
        grid.setColumnWidth(col++, width);
}

// Covers rows 1 to maxRows(), so each Design function sets the row count before it calls this.
void setRowHeights(CellModel& grid, double height)
{
    for (int row = 1; row <= grid.maxRows(); ++row)
        grid.setRowHeight(row, height);
}

} // namespace

// Rows 3 and 4 (right- and left-handed) and rows 9 to 20 (going and distance bands) split into
// turf and dirt; rows 1, 2 and 5 to 8 hold one value.
bool TotalsRowComparesSurfaces(int row)
{
    return row == 3 || row == 4 || row >= 9;
}

// Lays out four label and value pairs across eight columns, with labels in the odd columns and
// values in the even columns.
void DesignProfileGrid(CellModel& grid)
{
    RedrawSuspender quiet(grid);
    grid.setMaxCols(8);
    grid.setMaxRows(3);
    setWidths(grid, {8, 7.12, 7, 7, 7, 16.25, 7, 16.25});
    setRowHeights(grid, 11.25);
    static const char16_t* const labels[3][4] = {
        {u"年齢/性別", u"本賞金", u"母馬名", u"父馬名"},
        {u"生年月日", u"総賞金", u"母父馬名", u"馬主名"},
        {u"毛色", u"附加賞", u"母母馬名", u"生産者名"},
    };
    for (int col = 1; col <= 8; ++col)
        ColorCells(grid, col, col, 1, 3, kBlack, col % 2 == 1 ? kProfileLabelBack : kProfileValueBack);
    for (int row = 1; row <= 3; ++row) {
        for (int k = 0; k < 4; ++k) {
            // labels[row-1][k] goes to column 2k+1; for example, "母馬名" (row 1, k = 2) lands in
            // column 5.
            QString label = QString::fromUtf16(labels[row - 1][k]);
            // The dam's column labels carry their ideographic padding to 29 characters.
            if (k == 2)
                label = label.leftJustified(29, u'\u3000');
            SetCellText(grid, 2 * k + 1, row, label);
        }
    }
}

// Sets only the size, widths and heights: no colours or label cells.
void DesignTrainingGrid(CellModel& grid)
{
    RedrawSuspender quiet(grid);
    grid.setMaxCols(16);
    grid.setMaxRows(3);
    setWidths(grid, {8, 4, 7.37, 5.25, 4, 2.25, 5, 5, 5, 5, 5, 5, 5, 1.5, 4.62, 3.5});
    setRowHeights(grid, 11.25);
}

// Lays out five blocks of four rows, one block per past race, with the block's label down column
// 1.
void DesignPastRaceGrid(CellModel& grid)
{
    RedrawSuspender quiet(grid);
    grid.setMaxCols(8);
    grid.setMaxRows(20);
    setWidths(grid, {2.5, 10.5, 15.25, 6.12, 8.75, 2.37, 11, 20.75});
    setRowHeights(grid, 12);
    ColorCells(grid, 1, 1, 1, 20, kBlack, kBlockLabelBack);
    // Block labels, one character per row: 前走, 前々走, 前３走, 前４走, 前５走.
    SetCellText(grid, 1, 2, u"前"_s);
    SetCellText(grid, 1, 3, u"走"_s);
    static const char16_t* const middles[5] = {nullptr, u"々", u"３", u"４", u"５"};
    for (int block = 2; block <= 5; ++block) {
        // first = 4 * block - 3 gives rows 5 to 8 for block 2 and rows 17 to 20 for block 5.
        const int first = 4 * block - 3;
        SetCellText(grid, 1, first, u"前"_s);
        SetCellText(grid, 1, first + 1, QString::fromUtf16(middles[block - 1]));
        SetCellText(grid, 1, first + 2, u"走"_s);
    }
    for (int block = 1; block <= 5; ++block) {
        const int first = 4 * block - 3;
        // Colours columns 2 to 8 of the block, alternating through BlockColor by odd and even
        // block.
        ColorCells(grid, 2, 8, first, first + 3, kBlack, BlockColor(block));
        // The venue line's surface colour goes behind white text.
        grid.setForeColor(2, first + 1, kWhite);
    }
}

void DesignTotalsGrid(CellModel& grid)
{
    RedrawSuspender quiet(grid);
    grid.setMaxCols(3);
    grid.setMaxRows(20);
    setWidths(grid, {10.62, 10.12, 10.75});
    setRowHeights(grid, 12);
    // One fixed label per row, in row order 1 to 20.
    static const char16_t* const labels[20] = {
        u"成績トータル", u"逃.先.差.追",    u"右",          u"左",          u"直線トータル",
        u"障害トータル", u"（地）[地][外]", u"地方交流",    u"良",          u"稍重",
        u"重",           u"不良",           u"～1000ｍ",    u"1001～1200ｍ", u"1201～1400ｍ",
        u"1401～1600ｍ", u"1601～1800ｍ",   u"1801～2000ｍ", u"2001～2200ｍ", u"2201～",
    };
    ColorCells(grid, 1, 1, 1, 20, kBlack, kTotalsLabelBack);
    for (int row = 1; row <= 20; ++row) {
        SetCellText(grid, 1, row, QString::fromUtf16(labels[row - 1]));
        if (TotalsRowComparesSurfaces(row)) {
            ColorCells(grid, 2, 2, row, row, kBlack, kTurfBack);
            ColorCells(grid, 3, 3, row, row, kBlack, kDirtBack);
        } else {
            // Single-value rows share one colour across columns 2 and 3, and column 3 holds a
            // fixed "－".
            ColorCells(grid, 2, 3, row, row, kBlack, kSingleValueBack);
            SetCellText(grid, 3, row, u"－"_s);
        }
    }
}

void DesignRunnerButtons(CellModel& grid)
{
    RedrawSuspender quiet(grid);
    // One button per column, all in row 1; button column n stands for horse number n.
    grid.setMaxCols(kRunnerButtons);
    grid.setMaxRows(1);
    for (int col = 1; col <= kRunnerButtons; ++col) {
        grid.setColumnWidth(col, 3);
        grid.setButton(col, 1, true);
        grid.setButtonColor(col, 1, kUncolouredFace);
        grid.setButtonTextColor(col, 1, kBlack);
    }
    grid.setRowHeight(1, 13);
    ColorCells(grid, 1, kRunnerButtons, 1, 1, kBlack, kButtonCellBack);
}

// Designs each grid before locking it, so that each lock spans the full column and row count that
// the design has just set.
HorseGrids::HorseGrids()
{
    DesignProfileGrid(profile);
    DesignTrainingGrid(training);
    DesignPastRaceGrid(races);
    DesignTotalsGrid(totals);
    DesignRunnerButtons(buttons);
    LockCells(profile, 1, 8, 1, 3);
    LockCells(training, 1, 16, 1, 3);
    LockCells(races, 1, 8, 1, 20);
    LockCells(totals, 1, 3, 1, 20);
    LockCells(buttons, 1, kRunnerButtons, 1, 1);
}

} // namespace rfpro
