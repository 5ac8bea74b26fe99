// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The market's verdict beside the figures: once the real win odds are downloaded, each runner's
// real odds divided by its predicted odds. A runner the market pays out much more on than the
// prediction while its total ranks near the top is "妙味あり"; one the market backs much more
// than predicted while its total ranks low is "過剰人気". The two ratios are settings.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QTextStream;

namespace rfpro {

struct GapThresholds
{
    double underrated = 1.5; // real at least this many times the predicted, total rank 1 to 4: 妙味あり
    double overrated = 0.67; // real at most this many times the predicted, total rank 8 or worse: 過剰人気
};

// The ratios of section [Analysis], keys UnderratedRatio and OverratedRatio. A value that is not
// a positive number keeps its default, and the user is told which key was wrong (once for each
// wrong value).
GapThresholds ReadGapThresholds();

enum class ValueFlag
{
    None,
    Underrated, // 妙味あり
    Overrated,  // 過剰人気
};
QString ValueFlagText(ValueFlag flag);

struct OddsGap
{
    std::optional<double> gap; // real ÷ predicted; none without both odds or for a scratched runner
    bool scratched = false;    // real odds of 0: "取消"
    ValueFlag flag = ValueFlag::None;
};

// The gap of one runner. `totalRank` is its place on the race card (1 for the highest total);
// `ranked` says whether the ranking computed its total at all: a runner without one is never
// flagged.
OddsGap GapOf(std::optional<double> predicted, std::optional<double> real, int totalRank, bool ranked,
              const GapThresholds& thresholds);

// The gap as the windows and the command line show it: two decimals, "取消", or empty.
QString GapText(const OddsGap& gap);

struct ValueRunner
{
    QString venue;
    int race = 0;
    QString raceCode;
    int umaban = 0;
    QString name;
    std::optional<double> predicted;
    std::optional<double> real;
    int totalRank = 0;
    bool ranked = false;
    OddsGap gap;
    // By the adopted theory, where its weights were fitted to the history (filled by the list
    // "妙味馬一覧" when it orders by expected value): the estimated win probability and the
    // average return of a 100-yen win ticket at the real odds.
    std::optional<double> probability;
    std::optional<double> expected;
};

// Every runner of the imported day by venue (in the main window's order), race and total rank.
// Throws db::Error when a query fails.
std::vector<ValueRunner> DayValueList(const GapThresholds& thresholds);
// The runners of one race, by total rank.
std::vector<ValueRunner> RaceValueList(const GapThresholds& thresholds, const QString& raceCode);

// A title line and one line a runner, tab-separated: venue, race, horse number, name, predicted
// and real odds, gap, total rank, flag. Only the flagged runners unless `all`.
QStringList ValueLines(const std::vector<ValueRunner>& runners, bool all);

// rfpro value [--all], from the open store; a failing store throws db::Error. A day without
// real odds says on `err` to download them first.
void PrintValueList(bool all, QTextStream& out, QTextStream& err);

} // namespace rfpro
