// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/value/valuegrid.h"

#include "codes/numberformat.h"
#include "ui/grid/cellmodel.h"
#include "ui/grid/gridhelpers.h"

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

constexpr ColorRef kTitleBack = RGB(0, 64, 128);
constexpr ColorRef kWhite = RGB(255, 255, 255);
constexpr ColorRef kBlack = RGB(0, 0, 0);
constexpr ColorRef kRowBack = RGB(238, 238, 238);
constexpr ColorRef kUnderratedBack = RGB(0, 255, 255);
constexpr ColorRef kOverratedBack = RGB(255, 128, 0);

QString odds(const std::optional<double>& value)
{
    return value ? FormatNumber(*value, u"0.0") : QString();
}

} // namespace

void DesignValueGrid(CellModel& grid)
{
    RedrawSuspender quiet(grid);
    grid.setMaxCols(kValueColumns);
    grid.setMaxRows(1);
    grid.setRowHeight(1, 15);
    static const struct
    {
        const char16_t* title;
        double width;
    } columns[] = {
        {u"場所", 4.5},     {u"R", 2.5},    {u"馬番", 4},       {u"馬名", 17}, {u"予想単勝", 6},
        {u"リアル単勝", 7}, {u"乖離", 6.5}, {u"総合順位", 6.5}, {u"判定", 7.5},
    };
    for (int col = 1; col <= kValueColumns; ++col) {
        grid.setColumnWidth(col, columns[col - 1].width);
        ColorCells(grid, col, col, 1, 1, kWhite, kTitleBack);
        SetCellText(grid, col, 1, QString::fromUtf16(columns[col - 1].title));
    }
}

std::vector<ValueRunner> ShownValueRunners(const std::vector<ValueRunner>& day, bool all)
{
    std::vector<ValueRunner> shown;
    for (const ValueRunner& r : day) {
        if (all || r.gap.flag != ValueFlag::None)
            shown.push_back(r);
    }
    return shown;
}

void FillValueGrid(CellModel& grid, const std::vector<ValueRunner>& shown)
{
    RedrawSuspender quiet(grid);
    grid.setMaxRows(1 + int(shown.size()));
    int row = 2;
    for (const ValueRunner& r : shown) {
        grid.setRowHeight(row, 11);
        ColorCells(grid, 1, kValueColumns, row, row, kBlack, kRowBack);
        SetCellText(grid, kValueVenueCol, row, r.venue);
        SetCellText(grid, kValueRaceCol, row, QString::number(r.race));
        SetCellText(grid, kValueUmabanCol, row, QString::number(r.umaban));
        SetCellText(grid, kValueNameCol, row, r.name);
        SetCellText(grid, kValuePredictedCol, row, odds(r.predicted));
        SetCellText(grid, kValueRealCol, row, r.gap.scratched ? u"取消"_s : odds(r.real));
        SetCellText(grid, kValueGapCol, row, r.gap.scratched ? QString() : GapText(r.gap));
        SetCellText(grid, kValueRankCol, row, r.ranked ? QString::number(r.totalRank) : QString());
        SetCellText(grid, kValueFlagCol, row, ValueFlagText(r.gap.flag));
        if (r.gap.flag == ValueFlag::Underrated)
            grid.setBackColor(kValueFlagCol, row, kUnderratedBack);
        else if (r.gap.flag == ValueFlag::Overrated)
            grid.setBackColor(kValueFlagCol, row, kOverratedBack);
        ++row;
    }
}

QString ValueSummary(const std::vector<ValueRunner>& day)
{
    if (day.empty())
        return u"出馬表が取り込まれていません。"_s;
    int real = 0;
    int underrated = 0;
    int overrated = 0;
    for (const ValueRunner& r : day) {
        real += r.real.has_value();
        underrated += r.gap.flag == ValueFlag::Underrated;
        overrated += r.gap.flag == ValueFlag::Overrated;
    }
    if (real == 0)
        return u"リアル単勝がまだありません。メイン画面の「単勝」で取得してください。"_s;
    return u"妙味あり "_s + QString::number(underrated) + u"頭・過剰人気 "_s + QString::number(overrated)
         + u"頭（リアル単勝のある馬 "_s + QString::number(real) + u"頭／"_s + QString::number(day.size())
         + u"頭）"_s;
}

} // namespace rfpro
