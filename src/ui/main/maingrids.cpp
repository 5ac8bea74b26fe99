// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/maingrids.h"

#include "ui/grid/cellmodel.h"
#include "ui/grid/gridhelpers.h"

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

struct Title
{
    // In DesignSelectionGrid this field is used as a row, not a column.
    int col;
    const char16_t* text;
    ColorRef back;
    ColorRef fore;
};

constexpr ColorRef kWhite = RGB(255, 255, 255);
constexpr ColorRef kBlack = RGB(0, 0, 0);

// Colours the single cell, then writes its text; ColorCells takes the foreground before the
// background.
void putTitle(CellModel& grid, int col, int row, const QString& text, ColorRef fore, ColorRef back)
{
    ColorCells(grid, col, col, row, row, fore, back);
    SetCellText(grid, col, row, text);
}

} // namespace

// 54 columns by 19 rows: row 1 holds the titles and rows 2 to 19 hold up to 18 runners. The
// RedrawSuspender holds redraws until the function returns.
void DesignRaceCardGrid(CellModel& grid)
{
    RedrawSuspender quiet(grid);
    grid.setMaxCols(54);
    grid.setMaxRows(19);
    grid.setRowHeight(1, 19.6);
    for (int row = 2; row <= 19; ++row)
        grid.setRowHeight(row, 11);

    constexpr ColorRef navyTitle = RGB(0, 64, 128);
    constexpr ColorRef blueTitle = RGB(0, 99, 198);
    constexpr ColorRef pointsTitle = RGB(0, 0, 160);
    constexpr ColorRef oddsTitle = RGB(0, 0, 255);
    static const struct
    {
        Title title;
        double width;
    } columns[] = {
        {{1, u"詳細", navyTitle, kWhite}, 2.87},          {{2, u"馬番", navyTitle, kWhite}, 2.75},
        {{3, u"馬名", navyTitle, kWhite}, 15.25},         {{4, u"斤量", navyTitle, kWhite}, 4.37},
        {{5, u"騎手", navyTitle, kWhite}, 6.37},          {{6, u"厩舎", navyTitle, kWhite}, 6.37},
        {{7, u"歳", navyTitle, kWhite}, 2.87},            {{8, u"間隔", blueTitle, kWhite}, 3},
        {{9, u"調教", blueTitle, kWhite}, 3},             {{10, u"脚質", blueTitle, kWhite}, 3},
        {{11, u"ＷＰ 指数", RGB(204, 0, 102), kWhite}, 4.5}, {{12, u"馬　加算", pointsTitle, kWhite}, 4.5},
        {{13, u"騎手加算", pointsTitle, kWhite}, 4.5},    {{14, u"厩舎加算", pointsTitle, kWhite}, 4.5},
        {{15, u"血統加算", pointsTitle, kWhite}, 4.5},    {{16, u"総合計", RGB(128, 0, 255), kWhite}, 4.75},
        {{17, u"予想単勝", oddsTitle, kWhite}, 5.08},     {{18, u"リアル単勝", oddsTitle, kWhite}, 5.5},
        {{19, u"馬連", RGB(255, 0, 255), kWhite}, 5.5},   {{20, u"ワイド", RGB(0, 128, 128), kWhite}, 5.5},
        {{21, u"馬単 （表）", RGB(255, 255, 128), kBlack}, 5.5}, {{22, u"３連複", RGB(0, 128, 255), kWhite}, 5.5},
        {{23, u"人気", navyTitle, kWhite}, 3},            {{24, u"着順", navyTitle, kWhite}, 4.12},
    };
    // Gives columns 1 to 24 their designed width and coloured title.
    for (const auto& c : columns) {
        grid.setColumnWidth(c.title.col, c.width);
        putTitle(grid, c.title.col, 1, QString::fromUtf16(c.title.text), c.title.fore, c.title.back);
    }
    // The horse-name title is a button: it switches the column between horse and sire names.
    grid.setButton(3, 1, true);
    grid.setButtonText(3, 1, u"馬名"_s);
    // The runner rows' detail buttons.
    ColorCells(grid, 1, 1, 2, 19, kWhite, RGB(0, 0, 128));
    for (int row = 2; row <= 19; ++row)
        grid.setButton(1, row, true);
    // Per-runner keys that the click handlers read back; never shown.
    for (int col = 25; col <= 54; ++col)
        grid.setColumnHidden(col, true);
    // マイ指数, shown only while a theory of the user's is adopted.
    grid.setColumnWidth(25, 4.75);
    putTitle(grid, 25, 1, u"マイ指数"_s, kWhite, RGB(192, 0, 96));
}

// 16 columns by 8 rows. Only columns 1 to 15 get a designed width; column 16 keeps the default
// width.
void DesignPayoutGrid(CellModel& grid)
{
    RedrawSuspender quiet(grid);
    grid.setMaxCols(16);
    grid.setMaxRows(8);
    static const double widths[15] = {2.37, 4.25, 2.87, 4.62, 4.25, 4.75, 4.5, 5.25, 4.5, 5.25, 4.5, 5.5, 7, 5.5, 7};
    for (int col = 1; col <= 15; ++col)
        grid.setColumnWidth(col, widths[col - 1]);
    for (int row = 1; row <= 8; ++row)
        grid.setRowHeight(row, 10.5);

    // Some bet types spread their name over two cells (枠/連, 馬/連, ワイ/ド), one Title per cell.
    static const Title titles[] = {
        {2, u"単勝", RGB(64, 0, 128), kWhite},    {4, u"複勝", RGB(255, 0, 0), kWhite},
        {5, u"枠", RGB(0, 255, 0), kBlack},       {6, u"連", RGB(0, 255, 0), kBlack},
        {7, u"馬", RGB(255, 0, 128), kWhite},     {8, u"連", RGB(255, 0, 128), kWhite},
        {9, u"ワイ", RGB(0, 128, 128), kWhite},   {10, u"ド", RGB(0, 128, 128), kWhite},
        {11, u"馬単", RGB(255, 255, 0), kBlack},  {13, u"３連複", RGB(0, 0, 255), kWhite},
        {15, u"３連単", RGB(255, 128, 0), kWhite},
    };
    // Each bet type's pair of title cells shares the type's colours.
    for (const Title& t : titles) {
        // Example: 単勝 at column 2 colours 1–2, and 馬単 at 11 colours 11–12. 枠 at 5 and 連 at 6 both
        // colour 5–6 with the same colours. 三連単 at 15 colours 15–16, which is why maxCols is 16.
        const int first = t.col % 2 == 0 ? t.col - 1 : t.col;
        ColorCells(grid, first, first + 1, 1, 1, t.fore, t.back);
    }
    // Text goes only into each Title's own cell, so the partner cell of 単勝 (column 1) stays blank.
    for (const Title& t : titles)
        SetCellText(grid, t.col, 1, QString::fromUtf16(t.text));
}

// One column of four blocks, each four rows high: a title row, then three coloured rows.
void DesignSelectionGrid(CellModel& grid)
{
    RedrawSuspender quiet(grid);
    grid.setMaxCols(1);
    grid.setMaxRows(16);
    grid.setColumnWidth(1, 27);
    for (int row = 1; row <= 16; ++row)
        grid.setRowHeight(row, 13);
    static const Title titles[] = {
        {1, u"馬連 フォーメーション", RGB(255, 0, 128), kWhite},
        {5, u"３連複　フォーメーション", RGB(0, 0, 255), kWhite},
        {9, u"馬単　フォーメーション", RGB(255, 255, 0), kBlack},
        {13, u"３連単　フォーメーション", RGB(255, 128, 0), kWhite},
    };
    for (const Title& t : titles) {
        // t.col is the block's first row here: 1, 5, 9 or 13.
        putTitle(grid, 1, t.col, QString::fromUtf16(t.text), t.fore, t.back);
        // Example: the title at row 5 leaves rows 6 to 8 coloured. In the fore/back order putTitle
        // uses, that is cyan text over black.
        ColorCells(grid, 1, 1, t.col + 1, t.col + 3, RGB(128, 255, 255), kBlack);
    }
}

} // namespace rfpro
