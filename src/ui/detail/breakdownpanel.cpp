// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/detail/breakdownpanel.h"

#include "analysis/explain.h"
#include "ui/detail/horsegrids.h"
#include "ui/grid/gridhelpers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

constexpr ColorRef kBlack = RGB(0, 0, 0);

// Picks out the three parts whose value cell FillBreakdownGrid highlights with kBlockLabelBack.
bool isFigure(const QString& part)
{
    return part == u"基準指数" || part == u"総合率" || part == u"WP";
}

} // namespace

// Lays out the fixed frame once: column unit widths 11, 8 and 98 for part, value and source, a
// title row 12 high and part rows 10.5 high, with the title row in the label colour. Rows 2 to
// kBreakdownRows are then shown or hidden by FillBreakdownGrid.
void DesignBreakdownGrid(CellModel& grid)
{
    RedrawSuspender quiet(grid);
    grid.setMaxCols(3);
    grid.setMaxRows(kBreakdownRows);
    // The grid is as tall as the runner's parts: the window's own background shows below them.
    grid.setSizeToFit(true);
    grid.setColumnWidth(1, 11);
    grid.setColumnWidth(2, 8);
    grid.setColumnWidth(3, 98);
    grid.setRowHeight(1, 12);
    for (int row = 2; row <= kBreakdownRows; ++row)
        grid.setRowHeight(row, 10.5);
    ColorCells(grid, 1, 3, 1, 1, kBlack, kProfileLabelBack);
    SetCellText(grid, 1, 1, u"項目"_s);
    SetCellText(grid, 2, 1, u"値"_s);
    SetCellText(grid, 3, 1, u"根拠"_s);
}

void FillBreakdownGrid(CellModel& grid, const std::optional<Breakdown>& breakdown)
{
    RedrawSuspender quiet(grid);
    // Recolours every part row first, so that a row highlighted as a figure for one runner does
    // not keep that colour for the next.
    ColorCells(grid, 1, 1, 2, kBreakdownRows, kBlack, kProfileLabelBack);
    ColorCells(grid, 2, 3, 2, kBreakdownRows, kBlack, kProfileValueBack);
    // Row 1 is the title, so at most kBreakdownRows - 1 = 29 parts show: with 35 lines, 30 rows
    // are visible; with no breakdown, only the title row is.
    const int lines = breakdown ? std::min(int(breakdown->lines.size()), kBreakdownRows - 1) : 0;
    grid.setVisibleRows(1 + lines);
    for (int row = 2; row <= kBreakdownRows; ++row)
        grid.setRowHidden(row, row > 1 + lines);
    // A runner without a breakdown keeps only the visible title row; the heading gives the reason.
    if (!breakdown)
        return;
    int row = 2;
    for (const BreakdownLine& line : breakdown->lines) {
        // Matches the cap on `lines`: parts past the 29th are not written.
        if (row > kBreakdownRows)
            break;
        SetCellText(grid, 1, row, PlainWords(line.part));
        SetCellText(grid, 2, row, line.value);
        SetCellText(grid, 3, row, PlainWords(line.source));
        if (isFigure(line.part))
            grid.setBackColor(2, row, kBlockLabelBack);
        ++row;
    }
}

QString BreakdownHeading(int umaban, const std::optional<Breakdown>& breakdown)
{
    // A full-width space separates each item of the heading.
    QString text = u"内訳　馬番 "_s + QString::number(umaban);
    if (!breakdown)
        return text + u"　この馬の出走データがありません"_s;
    text += u"　基準指数 "_s + breakdown->baseShown + u"　総合率 "_s + breakdown->totalShown;
    // WP appears only when the breakdown carries a pick.
    if (breakdown->pick)
        text += u"　WP "_s + QString::number(breakdown->pick->pick);
    return text;
}

std::optional<Breakdown> ShownRunnerBreakdown(const RaceSelection& runner)
{
    // Looks the runner up by the race's code and its horse number.
    return ExplainStoredRunner(runner.race.code(), runner.umaban);
}

} // namespace rfpro
