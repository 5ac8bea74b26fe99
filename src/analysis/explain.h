// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A runner's breakdown from the store: the values a ranking left for the runner, gathered into
// the record that ExplainRunner (rating/breakdown.h) turns into parts, and the texts the
// command line, the race card's tooltips and the detail window show of it.

#include "rating/breakdown.h"

#include <QString>
#include <QStringList>

#include <optional>

class QTextStream;

namespace rfpro {

// The race code of race `race` of the venue named `venue` on the imported day; empty when the
// day has no such venue or the venue no such race.
QString FindRaceCode(const QString& venue, int race);

// What the store holds for horse number `umaban` of race `raceCode`; nothing without such a
// runner. Reads the runner, its race, its marks; throws db::Error when a query fails.
std::optional<RunnerRecord> LoadRunnerRecord(const QString& raceCode, int umaban);
std::optional<Breakdown> ExplainStoredRunner(const QString& raceCode, int umaban);

// One line a part: "part<TAB>value<TAB>source".
QStringList BreakdownLines(const Breakdown& breakdown);
// A breakdown's text for people: the store's table and column names (TNIGE, S1_騎手sub,
// T_指数 識別R …) in plain words. `rfpro explain` prints the sources as they are.
QString PlainWords(const QString& text);
// The breakdown as a tooltip: a heading and a table of the parts, in plain words.
QString BreakdownToolTip(const QString& heading, const Breakdown& breakdown);

// rfpro explain VENUE RACE UMABAN: the breakdown of a runner of the imported day, from the open
// store. Returns 0 printed, 1 no such race or runner (said on `err`); a failing store throws
// db::Error.
int PrintExplainedRunner(const QString& venue, int race, int umaban, QTextStream& out, QTextStream& err);

} // namespace rfpro
