// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A recorded day as the figures read it, in one blob: each race as the history keeps it (without
// the formations' text rows), its result from the payout rows, what its stored formations did,
// and the notes of the day's payout rows that could not be read. Reading ten years of these
// (about a thousand blobs) replaces reading every race's row and every payout row.

#include "history/historystore.h"
#include "history/scoring.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

namespace rfpro {

// The blob's layout and the scoring it reflects: a summary written under another number is
// worked out again from the races and the payout rows. Raise it when either changes.
inline constexpr int kSummaryFormat = 2;

// The day's races in the order they were run, with their results, outcomes and notes.
QByteArray EncodeDay(const HistoryRace* races, const RaceResult* results, const RaceOutcome* outcomes,
                     std::size_t count, const QStringList& notes);

// Texts many races share, kept once while days are read.
class SummaryStrings
{
public:
    // The text of `units` UTF-16 units at `bytes`, each low byte first.
    QString get(const quint8* bytes, qsizetype units);

private:
    std::vector<QString> m_known;
};
struct SharedStrings
{
    SummaryStrings venues;
    SummaryStrings classes;
    SummaryStrings starts;
};

// Appends the day's races, results, outcomes and notes; `ymd` is the day the blob belongs to.
// Throws db::Error for a blob it cannot read.
void DecodeDay(QByteArrayView blob, const QString& ymd, SharedStrings& strings, std::vector<HistoryRace>& races,
               std::vector<RaceResult>& results, std::vector<RaceOutcome>& outcomes, QStringList& notes);

} // namespace rfpro
