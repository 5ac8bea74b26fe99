// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The results and balance as text: the columns of the figures' table (the window shows the
// same), and `rfpro history`, which prints them tab-separated or as CSV.

#include "history/figures.h"

#include <QString>
#include <QStringList>

class QTextStream;

namespace rfpro {

// "日付", "月", "場所", "パターン", "クラス", "券種": the first column of a grouping's table.
QString GroupColumnName(Grouping grouping);
// The figure columns after the group's name: the settled races' figures, then the races waiting
// for a result, the tickets refunded and the cancelled races.
QStringList FigureHeaders();
// A row's figures as text: amounts in yen, rates in percent with one decimal. With
// `grouped`, amounts carry thousands separators (the window); without, plain digits (scripts).
QStringList FigureCells(const Figures& figures, bool grouped = false);

QStringList RankHeaders();
QStringList RankCells(const RankRecord& record);

// A day's races: venue, race, name, order of finish, then per bet type its tickets, "○" for a
// hit and its return (blank when the type was not bought or not settled), then RefundText.
QStringList RaceListHeaders();
QStringList RaceListCells(const HistoryRace& race, const RaceResult& result, const RaceOutcome& outcome);
// "3-12-5" for the first three as far as known, "3・12同着-5" for a dead heat for first, "未確定"
// for a race without payouts, "中止" for a cancelled race.
QString FinishText(const RaceResult& result);
// The tickets of the race refunded (a runner that did not start, a cancelled race), empty for
// none, "返還不明" where the program could not know who did not start (no win odds of the race).
QString RefundText(const RaceResult& result, const RaceOutcome& outcome);

// A cell as a CSV field: quoted, its quotes doubled, when it holds a comma, a quote or a line end.
QString CsvField(const QString& field);
// One line of a report: cells tab-separated, or with `csv` comma-separated CSV fields. The
// commands of the history and of the theories print every line through it.
void PrintReportRow(QTextStream& out, const QStringList& cells, bool csv);

struct HistoryCommandOptions
{
    QString from;   // yyyymmdd, empty: from the first day
    QString to;     // yyyymmdd, empty: to the last day
    QString by;     // grouping key, empty: type
    QString shape;  // a shape's text; empty: the formations stored on the day
    QString races;  // yyyymmdd: list that day's races instead
    bool ranks = false; // the ranking's own record instead
    bool csv = false;
};

// Empty for a range that reads, else why not: the same words for `rfpro history` and the window
// 成績・収支, which both refuse a start after the end.
QString CheckDateRange(const QString& from, const QString& to);

// `rfpro history`'s options that cannot be read: 2 with a message on `err`, else 0.
int CheckHistoryOptions(const HistoryCommandOptions& options, QTextStream& err);
// Prints `rfpro history` from the history and the open working database (checked options): 0
// done, 1 no record of the day asked for. Payout rows that cannot be read are noted on `err`; a
// failing store throws db::Error.
int PrintHistory(const HistoryCommandOptions& options, HistoryStore& store, QTextStream& out, QTextStream& err);

} // namespace rfpro
