// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/value/valuegrid.h"

#include "codes/numberformat.h"
#include "ui/grid/cellmodel.h"
#include "theory/adopted.h"
#include "ui/grid/gridhelpers.h"

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

constexpr ColorRef kTitleBack = RGB(0, 64, 128);
constexpr ColorRef kWhite = RGB(255, 255, 255);
constexpr ColorRef kBlack = RGB(0, 0, 0);
constexpr ColorRef kRowBack = RGB(238, 238, 238);
// Cyan marks runners flagged as underrated, and also any expected value of 100 yen or more in
// FillValueGrid; orange marks overrated runners.
constexpr ColorRef kUnderratedBack = RGB(0, 255, 255);
constexpr ColorRef kOverratedBack = RGB(255, 128, 0);

QString odds(const std::optional<double>& value)
{
    // A missing value gives an empty cell rather than 0.0, so runners without odds show a blank.
    return value ? FormatNumber(*value, u"0.0") : QString();
}

} // namespace

void DesignValueGrid(CellModel& grid)
{
    RedrawSuspender quiet(grid);
    grid.setMaxCols(kValueAllColumns);
    // Only the title row exists until FillValueGrid sets the row count from the runners it is
    // given.
    grid.setMaxRows(1);
    grid.setRowHeight(1, 15);
    // One entry per column in column order, read as columns[col - 1], so its 11 entries must match
    // kValueAllColumns.
    static const struct
    {
        const char16_t* title;
        double width;
    } columns[] = {
        {u"場所", 4.5},     {u"R", 2.5},    {u"馬番", 4},       {u"馬名", 17}, {u"予想単勝", 6},
        {u"リアル単勝", 7}, {u"乖離", 6.5}, {u"総合順位", 6.5}, {u"判定", 7.5}, {u"推定勝率", 6.5}, {u"期待値", 6.5},
    };
    // The two estimate columns start hidden; FillValueGrid shows them only when asked for the list
    // by expected value.
    for (int col = kValueProbabilityCol; col <= kValueExpectedCol; ++col)
        grid.setColumnHidden(col, true);
    for (int col = 1; col <= kValueAllColumns; ++col) {
        grid.setColumnWidth(col, columns[col - 1].width);
        ColorCells(grid, col, col, 1, 1, kWhite, kTitleBack);
        SetCellText(grid, col, 1, QString::fromUtf16(columns[col - 1].title));
    }
}

std::vector<ValueRunner> ShownValueRunners(const std::vector<ValueRunner>& day, bool all)
{
    std::vector<ValueRunner> shown;
    for (const ValueRunner& r : day) {
        // A flagged runner is any whose flag is not None; the day's order is kept either way.
        if (all || r.gap.flag != ValueFlag::None)
            shown.push_back(r);
    }
    return shown;
}

void FillValueGrid(CellModel& grid, const std::vector<ValueRunner>& shown, bool expected)
{
    RedrawSuspender quiet(grid);
    // Visibility is set on every fill, so a list by flag that follows one by expected value hides
    // the two columns again.
    for (int col = kValueProbabilityCol; col <= kValueExpectedCol; ++col)
        grid.setColumnHidden(col, !expected);
    // One title row plus one row per runner; for example, 3 runners give 4 rows, with the runners
    // in rows 2 to 4.
    grid.setMaxRows(1 + int(shown.size()));
    int row = 2;
    for (const ValueRunner& r : shown) {
        grid.setRowHeight(row, 11);
        // The whole row is painted grey first, so only the flag and expected-value cells below can
        // stand out.
        ColorCells(grid, 1, kValueAllColumns, row, row, kBlack, kRowBack);
        SetCellText(grid, kValueVenueCol, row, r.venue);
        SetCellText(grid, kValueRaceCol, row, QString::number(r.race));
        SetCellText(grid, kValueUmabanCol, row, QString::number(r.umaban));
        SetCellText(grid, kValueNameCol, row, r.name);
        SetCellText(grid, kValuePredictedCol, row, odds(r.predicted));
        // A scratched runner shows 取消 in place of real odds and no gap, while its predicted odds
        // stay.
        SetCellText(grid, kValueRealCol, row, r.gap.scratched ? u"取消"_s : odds(r.real));
        SetCellText(grid, kValueGapCol, row, r.gap.scratched ? QString() : GapText(r.gap));
        // Runners without a total rank leave the cell blank instead of showing a stale number.
        SetCellText(grid, kValueRankCol, row, r.ranked ? QString::number(r.totalRank) : QString());
        SetCellText(grid, kValueFlagCol, row, ValueFlagText(r.gap.flag));
        if (r.gap.flag == ValueFlag::Underrated)
            grid.setBackColor(kValueFlagCol, row, kUnderratedBack);
        else if (r.gap.flag == ValueFlag::Overrated)
            grid.setBackColor(kValueFlagCol, row, kOverratedBack);
        // The probability is held as a fraction; 0.123 is shown as 12.3%.
        if (r.probability)
            SetCellText(grid, kValueProbabilityCol, row, FormatNumber(100 * *r.probability, u"0.0") + u'%');
        if (r.expected) {
            SetCellText(grid, kValueExpectedCol, row, FormatNumber(*r.expected, u"0") + u"円"_s);
            if (*r.expected >= 100)
                grid.setBackColor(kValueExpectedCol, row, kUnderratedBack);
        }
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
        // Each bool adds 0 or 1, so these are counts over the whole day, scratched runners
        // included.
        real += r.real.has_value();
        underrated += r.gap.flag == ValueFlag::Underrated;
        overrated += r.gap.flag == ValueFlag::Overrated;
    }
    // With no real odds for any runner, no flag can mean anything, so the user is told how to
    // fetch them.
    if (real == 0)
        return u"リアル単勝がまだありません。メイン画面の「単勝」で取得してください。"_s;
    return u"妙味あり "_s + QString::number(underrated) + u"頭・過剰人気 "_s + QString::number(overrated)
         + u"頭（リアル単勝のある馬 "_s + QString::number(real) + u"頭／"_s + QString::number(day.size())
         + u"頭）"_s;
}

void AddExpectedValues(std::vector<ValueRunner>& day)
{
    // This caches each race's adopted data by race code, so every race is read once per call
    // however many runners it has.
    std::map<QString, theory::AdoptedRace> races;
    for (ValueRunner& r : day) {
        auto race = races.find(r.raceCode);
        if (race == races.end())
            race = races.emplace(r.raceCode, theory::ReadAdoptedRace(r.raceCode)).first;
        const auto p = race->second.probabilities.find(r.umaban);
        // A runner missing from the adopted race keeps neither probability nor expected value.
        if (p == race->second.probabilities.end())
            continue;
        r.probability = p->second;
        // Expected value is probability × real odds × 100 yen; for example, 0.2 × 6.0 × 100 = 120.
        // Scratched runners and those without real odds keep only the probability.
        if (r.real && !r.gap.scratched)
            r.expected = p->second * *r.real * 100;
    }
}

std::vector<ValueRunner> ShownByExpectedValue(const std::vector<ValueRunner>& day, bool all)
{
    std::vector<ValueRunner> shown;
    for (const ValueRunner& r : day) {
        // Runners without an expected value are dropped even with all, which makes the
        // dereferences in the sort safe.
        if (r.expected && (all || *r.expected >= 100))
            shown.push_back(r);
    }
    // The sort is stable, so ties keep the day's order.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const ValueRunner& a, const ValueRunner& b) { return *a.expected > *b.expected; });
    return shown;
}

QString ExpectedValueSummary(const std::vector<ValueRunner>& day)
{
    if (day.empty())
        return u"出馬表が取り込まれていません。"_s;
    const bool estimated = std::any_of(day.begin(), day.end(), [](const ValueRunner& r) { return r.probability.has_value(); });
    if (!estimated)
        return u"期待値には、重みを履歴から推定した理論の採用が要ります（理論の「履歴から重みを推定」→「このレースカードで使う」）。"_s;
    int priced = 0;
    int above = 0;
    for (const ValueRunner& r : day) {
        priced += r.expected.has_value();
        // The 100-yen threshold here matches the highlight and the filter above.
        above += r.expected && *r.expected >= 100;
    }
    if (priced == 0)
        return u"リアル単勝がまだありません。メイン画面の「単勝」で取得してください。"_s;
    return u"期待値100円以上 "_s + QString::number(above) + u"頭（推定勝率 × リアル単勝 × 100円。リアル単勝のある馬 "_s
         + QString::number(priced) + u"頭／"_s + QString::number(day.size()) + u"頭）"_s;
}

} // namespace rfpro
