// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The history of suggestions: every imported day's races with their ranked runners and the
// four formations the main window showed, kept in an encrypted file of its own beside the
// working database. The import replaces the working database's races every day and compacts
// it; this file only grows by a day at a time and is never compacted, so its size costs the
// import nothing.

#include "db/database.h"
#include "history/results.h"
#include "history/terminputs.h"
#include "rating/kaime.h"

#include <QString>

#include <QByteArrayView>

#include <array>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace rfpro {

inline constexpr char16_t kHistoryFile[] = u"rfioHistory.mdb";

// Bet types follow the formations grid: 0 quinella, 1 trio, 2 exacta, 3 trifecta.
inline constexpr int kBetTypes = 4;
// A set of horse numbers 1 to 18, bit n for number n.
using HorseSet = quint32;
// Per bet type its lines (unused lines 0); a bet type whose first line is empty has no formation.
using BetLines = std::array<std::array<HorseSet, 3>, kBetTypes>;

// The formations grid's rows 1 to 16, shared between copies. The races read for the figures
// carry none (every row empty), which costs them a pointer instead of sixteen texts.
class FormationRows
{
public:
    using Rows = std::array<QString, 16>;
    FormationRows() = default;
    FormationRows(const Rows& rows)
        : m_rows(std::make_shared<const Rows>(rows))
    {
    }
    const Rows& rows() const { return m_rows ? *m_rows : none(); }
    operator const Rows&() const { return rows(); }
    const QString& operator[](std::size_t row) const { return rows()[row]; }
    Rows::const_iterator begin() const { return rows().begin(); }
    Rows::const_iterator end() const { return rows().end(); }
    friend bool operator==(const FormationRows& a, const FormationRows& b) { return a.rows() == b.rows(); }
    friend bool operator==(const FormationRows& a, const Rows& b) { return a.rows() == b; }

private:
    static const Rows& none()
    {
        static const Rows empty;
        return empty;
    }
    std::shared_ptr<const Rows> m_rows;
};

// A runner as the ranking left it on the day.
struct HistoryRunner
{
    int umaban = 0;
    QString name;
    double total = 0;   // 総合率
    int totalRank = 0;  // its place in the order the formations use, from 1
    int wp = 0;         // WP
    int wpRank = 0;     // WP順位
    int popularity = 0; // 人気順位
    double odds = 0;    // predicted win odds, 0 when the runner had none
};

// A race of a recorded day.
struct HistoryRace
{
    QString ymd;      // yyyymmdd
    QString basyo;    // venue name
    int rno = 0;
    QString raceCode; // RACECD
    QString name;     // TOKU15
    QString raceClass; // JYOKEN1
    int runners = 0;   // TOSU
    int pattern = 0;   // odds pattern 1, 3 or 4; 0 when the ranking never reached the race
    QString start;     // HASOU
    int venueRaces = 0; // races of the venue that day
    RankedRunners ranked{};
    // The formations grid's rows 1 to 16 as the main window showed them (titles empty).
    FormationRows kaime;
    // The same formations as sets of horse numbers, which the scoring reads.
    BetLines lines{};
};

// Dates as yyyymmdd; an empty bound is open.
struct DateRange
{
    QString from;
    QString to;
    bool contains(const QString& ymd) const
    {
        return (from.isEmpty() || ymd >= from) && (to.isEmpty() || ymd <= to);
    }
};

// A payout row as stored, which may hold anything a database tool wrote.
struct RawPayout
{
    int type;
    int n;
    QString combination;
    QVariant payout;
};

class HistoryStore
{
public:
    // Opens gAppPath + "rfioHistory.mdb" with the working database's password, creating it
    // (and its tables) when missing, upgrading a file of an older layout (a copy of it kept as
    // "<file>.bak-<version>"), refusing a newer one. Throws db::Error naming the file.
    static std::unique_ptr<HistoryStore> open();
    // The same for a given path (benchmarks and tests).
    static std::unique_ptr<HistoryStore> open(const QString& path);

    // Records the imported day that gDb holds: every race of W_DEN1 with its runners by total
    // and its formations, built by the same functions as the main window. The days recorded
    // before under the same dates are replaced; other days stay as they are. Returns the
    // number of races recorded.
    int recordDay();

    // Races of the range, in date, start time, race number and venue order. Without
    // `withRows`, the formations' text rows are left empty (the figures need only their lines).
    std::vector<HistoryRace> races(const DateRange& range, bool withRows = true) const;
    // The formations' text rows of one race (empty rows when there is no such race).
    std::array<QString, 16> formationRows(const QString& ymd, const QString& basyo, int rno) const;
    // The runners of one race, by total rank.
    std::vector<HistoryRunner> runners(const QString& ymd, const QString& basyo, int rno) const;
    // The recorded days, oldest first.
    QStringList days() const;
    // The venues of the range's days in the order the main window showed them, for the days
    // recorded since the history kept it.
    std::map<QString, QStringList> dayVenues(const DateRange& range) const;

    // The results of races (history/results.h), as the payout download read them: each race's
    // earlier result and payouts are replaced, and the worked-out days of their dates follow in
    // the same transaction. Throws db::Error and then leaves the file as it was.
    void recordResults(const std::vector<StoredResult>& results);
    // The stored results of the range, by date, venue and race number. Every stored amount is
    // checked (CheckedAmount); a type with one that fails carries a `problem` and no combinations.
    std::vector<StoredResult> results(const DateRange& range) const;
    // One race's result; nothing when the history has none for it.
    std::optional<StoredResult> result(const QString& ymd, const QString& basyo, int rno) const;

    // Each recorded day is also kept worked out (history/summary.h) from its races and results.
    // Those summaries are rewritten whenever their results are, so this only catches up with
    // what else changed: a file just upgraded (results still to take over from the working
    // database's payout rows, when gDb is open), another blob format, days written or removed
    // by other means. It takes the write lock only when there is something to do.
    void updateSummaries();
    // The summaries of the range's days, oldest first; the blob is valid during the call only.
    void readSummaries(const DateRange& range,
                       const std::function<void(const QString& ymd, QByteArrayView blob)>& read) const;
    // The days those summaries are of.
    std::size_t summarizedDays(const DateRange& range) const;
    // Works these days out again from their races and results.
    void reworkDays(const QStringList& days);

    // The figures a theory weighs (history/terminputs.h) of the range's days, oldest first, with
    // those of `terms` that each day kept. A blob that does not read leaves out its day (or its
    // term on that day) with a note.
    std::vector<DayInputs> inputs(const DateRange& range, const QStringList& terms, QStringList* notes = nullptr) const;
    // Recorded days of the range that keep no such figures (rows written by other means).
    QStringList daysWithoutInputs(const DateRange& range) const;
    // The theory and shape adopted when the day was recorded; empty for days recorded before
    // the history kept them.
    std::pair<QString, QString> adoptedOn(const QString& ymd) const;

    db::Database& database() { return *m_db; }

private:
    explicit HistoryStore(std::unique_ptr<db::Database> db);
    void fillLines();
    // The figures of the days recorded before the history kept them all, once after the upgrade.
    void fillInputs();
    void writeInputs(const DayInputs& day);
    bool summariesCurrent() const;
    void writeResult(const StoredResult& result, const std::vector<RawPayout>& payouts, const QString& written);
    // Takes the results of the recorded days from the working database's payout rows, once,
    // after the upgrade that gave the history its own results.
    void takeOverPayoutRows();
    // Works out the range's recorded days again from their races and results.
    void writeSummaries(const DateRange& range);
    std::unique_ptr<db::Database> m_db;
};

// The runners of a race that did not start, as the working database knows them: the real win
// odds of the race (kind 1, "取消" stored as 0). Nothing when it has no real odds of the race.
std::optional<std::vector<int>> ReadScratched(const QString& ymd, const QString& basyo, int rno);

// Writes the imported day into the history; what failed is reported through ShowMessage and
// leaves the history as it was. The import's last step. Returns false on failure. OPENING, when
// valid, is the history already being opened (StartOpeningHistory); otherwise it is opened here.
// Until the day is in, a mark beside the history says that it waits (RecordPendingDay).
bool RecordImportedDay(std::future<std::unique_ptr<HistoryStore>> opening = {});
// Records the working database's day if the history lacks it; true when it did.
bool RecordMissingDay(HistoryStore& store);
// Set by the import just before its day commits: a kill between that commit and the recording
// leaves the mark, so whatever reads the history next records the day first.
void MarkDayPending();
// At start: a day whose recording failed or was cut off is recorded now, if it is still the
// working database's day (said through ShowMessage when that fails too). True when it recorded.
// STORE, when given, is the history already open.
bool RecordPendingDay(HistoryStore* store = nullptr);

// Opens the history on a thread of its own: its key derivation takes tens of milliseconds of one
// processor, which the import spends extracting its archives on the other. Opening touches only
// the history file, never the working database, so it may run beside anything the import does.
std::future<std::unique_ptr<HistoryStore>> StartOpeningHistory();

// Opens the working database (OpenDb) and the history of gAppPath, an existing history on a
// second thread beside it (a missing one is made once the working database has opened), and
// records a day left pending (RecordPendingDay). Throws db::Error.
std::unique_ptr<HistoryStore> OpenDbAndHistory();

} // namespace rfpro
