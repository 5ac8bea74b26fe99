// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/historystore.h"

#include "codes/codenames.h"
#include "core/appstate.h"
#include "core/messages.h"
#include "core/settings.h"
#include "db/store.h"
#include "db/upgrade.h"
#include "history/figures.h"
#include "history/payoutrow.h"
#include "history/scoring.h"
#include "history/summary.h"
#include "history/terminputs.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// How the history file's layout grew: version 1 kept the formations as the grid's text rows;
// version 2 adds them as sets of horse numbers, one integer a bet type, so that scoring ten
// years of races reads four integers a race instead of parsing sixteen rows of text. The
// upgrade adds the columns at -1 and HistoryStore fills them from the text rows.
constexpr char16_t kVersion1[] = uR"sql(
CREATE TABLE IF NOT EXISTS "H_days" (
    "ymd"        TEXT NOT NULL,              -- meeting date yyyymmdd
    "recorded"   TEXT NOT NULL DEFAULT ''    -- when the import recorded it, ISO 8601
);
CREATE UNIQUE INDEX IF NOT EXISTS "H_days_PKEY" ON "H_days" ("ymd");
CREATE TABLE IF NOT EXISTS "H_races" (
    "ymd"        TEXT    NOT NULL,
    "basyo"      TEXT    NOT NULL,           -- venue name, as the payout rows name it
    "rno"        INTEGER NOT NULL,
    "RACECD"     TEXT    NOT NULL DEFAULT '',
    "TOKU15"     TEXT    NOT NULL DEFAULT '',  -- race name
    "JYOKEN1"    TEXT    NOT NULL DEFAULT '',  -- class code
    "TOSU"       INTEGER NOT NULL DEFAULT 0,   -- runners
    "パターン"   INTEGER NOT NULL DEFAULT 0,   -- odds pattern; 0 where the ranking never reached the race
    "HASOU"      TEXT    NOT NULL DEFAULT '',  -- post time
    "venueRaces" INTEGER NOT NULL DEFAULT 0,   -- races of the venue that day
    "ranked"     TEXT    NOT NULL DEFAULT '',  -- horse numbers by total, best first, joined with ","
    "kaime"      TEXT    NOT NULL DEFAULT ''   -- the formations grid's 16 rows joined with line feeds
);
CREATE UNIQUE INDEX IF NOT EXISTS "H_races_PKEY" ON "H_races" ("ymd", "basyo", "rno");
CREATE TABLE IF NOT EXISTS "H_runners" (
    "ymd"        TEXT    NOT NULL,
    "basyo"      TEXT    NOT NULL,
    "rno"        INTEGER NOT NULL,
    "umaban"     INTEGER NOT NULL,
    "KBAMEI"     TEXT    NOT NULL DEFAULT '',
    "総合率"     REAL    NOT NULL DEFAULT 0,
    "総合順位"   INTEGER NOT NULL DEFAULT 0,
    "WP"         INTEGER NOT NULL DEFAULT 0,
    "WP順位"     INTEGER NOT NULL DEFAULT 0,
    "人気順位"   INTEGER NOT NULL DEFAULT 0,
    "odds"       REAL    NOT NULL DEFAULT 0  -- predicted win odds
);
CREATE UNIQUE INDEX IF NOT EXISTS "H_runners_PKEY" ON "H_runners" ("ymd", "basyo", "rno", "umaban");
)sql";

// Each column holds a bet type's three lines, line k in bits 20k to 20k + 18 (bit n of a line
// for horse number n); -1 until filled from the text rows. The table H_unfilled says that rows
// wait for that, so that opening a file does not look through every race to find out.
constexpr char16_t kVersion2[] = uR"sql(
ALTER TABLE "H_races" ADD COLUMN "quinella" INTEGER NOT NULL DEFAULT -1;
ALTER TABLE "H_races" ADD COLUMN "trio"     INTEGER NOT NULL DEFAULT -1;
ALTER TABLE "H_races" ADD COLUMN "exacta"   INTEGER NOT NULL DEFAULT -1;
ALTER TABLE "H_races" ADD COLUMN "trifecta" INTEGER NOT NULL DEFAULT -1;
CREATE TABLE "H_unfilled" ("none" INTEGER);
)sql";

// Version 3 keeps each recorded day worked out (history/summary.h): its races with their
// results and the stored formations' figures, one blob a day, so that the figures over ten
// years read a thousand blobs instead of every race and payout row. H_summaryState says which
// change of the working database's payout rows (its log K_seiseki_changes, row "seq" with
// its random "mark") the blobs reflect, and in which format they are written; without a row,
// every day is worked out again at the next reading.
constexpr char16_t kVersion3[] = uR"sql(
CREATE TABLE "H_summary" (
    "ymd"   TEXT    NOT NULL PRIMARY KEY,
    "races" INTEGER NOT NULL,  -- races in the blob
    "data"  BLOB    NOT NULL
);
CREATE TABLE "H_summaryState" (
    "seq"    INTEGER NOT NULL,
    "mark"   INTEGER NOT NULL,
    "format" INTEGER NOT NULL
);
)sql";

// Version 4: the history owns the races' results. H_results holds a race's state, order of
// finish, winners and non-starters; H_payouts every combination the payout page listed with
// its amount (type 0 to 7 in the page's order, 単勝 to ３連単; n 0 with "発売なし" for a type not
// sold). The worked-out days are derived from these alone, and rewritten in the same
// transaction as the results they come from, so H_summaryState keeps only their format. The
// table H_untaken says that the days recorded before still have their results in the working
// database's payout rows, to be taken over once (HistoryStore::takeOverPayoutRows).
constexpr char16_t kVersion4[] = uR"sql(
CREATE TABLE "H_results" (
    "ymd"       TEXT    NOT NULL,
    "basyo"     TEXT    NOT NULL,
    "rno"       INTEGER NOT NULL,
    "state"     INTEGER NOT NULL,            -- 0 not run yet, 1 run and paid, 2 cancelled
    "finish"    TEXT    NOT NULL DEFAULT '', -- horse numbers in the order the page lists the places
    "winners"   TEXT    NOT NULL DEFAULT '', -- horse numbers paid for a win
    "scratched" TEXT,                        -- runners that did not start; NULL where not known
    "written"   TEXT    NOT NULL DEFAULT ''  -- when the download wrote it, ISO 8601
);
CREATE UNIQUE INDEX "H_results_PKEY" ON "H_results" ("ymd", "basyo", "rno");
CREATE TABLE "H_payouts" (
    "ymd"         TEXT    NOT NULL,
    "basyo"       TEXT    NOT NULL,
    "rno"         INTEGER NOT NULL,
    "type"        INTEGER NOT NULL,
    "n"           INTEGER NOT NULL,
    "combination" TEXT    NOT NULL,
    "payout"      INTEGER NOT NULL
);
CREATE UNIQUE INDEX "H_payouts_PKEY" ON "H_payouts" ("ymd", "basyo", "rno", "type", "n");
CREATE TABLE "H_untaken" ("none" INTEGER);
DELETE FROM "H_summaryState";
PRAGMA application_id = 1919305808; -- "rfHP", db::kHistoryApplicationId
)sql";

// Version 5 keeps with every recorded day every figure a theory can weigh (history/terminputs.h):
// per day one row of its races and horse numbers (term '') and one row per term with the
// runners' values in that order, so a theory's back-test reads only its own terms' rows. H_days
// says which theory and formation shape were adopted when the day was recorded ('' for days
// recorded before). The days recorded before get the figures they kept (total, pick value and
// its rank, popularity, predicted odds, horse number, field) from their runners' rows when the
// file is opened; H_uninput says that this is still to do.
constexpr char16_t kVersion5[] = uR"sql(
ALTER TABLE "H_days" ADD COLUMN "theory" TEXT NOT NULL DEFAULT '';
ALTER TABLE "H_days" ADD COLUMN "shape"  TEXT NOT NULL DEFAULT '';
CREATE TABLE "H_inputs" (
    "ymd"  TEXT NOT NULL,
    "term" TEXT NOT NULL,  -- a term's name; '' for the day's races and horse numbers
    "data" BLOB NOT NULL
);
CREATE UNIQUE INDEX "H_inputs_PKEY" ON "H_inputs" ("term", "ymd");
CREATE INDEX "H_inputs_ymd" ON "H_inputs" ("ymd"); -- a day recorded again replaces its rows
CREATE TABLE "H_uninput" ("none" INTEGER);
)sql";

// Version 6 keeps each recorded day's venues in the order the main window showed them (the race
// file's order, T_kaisaiti.kno), joined with ","; '' for days recorded before, whose venues
// then stand in the JRA's order of its racecourses.
constexpr char16_t kVersion6[] = uR"sql(
ALTER TABLE "H_days" ADD COLUMN "venues" TEXT NOT NULL DEFAULT '';
)sql";

const db::SchemaHistory& HistorySchema()
{
    static const db::SchemaHistory history{{QString::fromUtf16(kVersion1), QString::fromUtf16(kVersion2),
                                            QString::fromUtf16(kVersion3), QString::fromUtf16(kVersion4),
                                            QString::fromUtf16(kVersion5), QString::fromUtf16(kVersion6)},
                                           db::kHistoryApplicationId,
                                           u"成績・収支のファイル"_s};
    return history;
}

// A write transaction that takes the write lock at its start (BEGIN IMMEDIATE, waiting up to
// the busy time-out): a reader that finds something to bring up to date and a second one doing
// the same would otherwise both read, then one would fail to write.
class ImmediateTransaction
{
public:
    explicit ImmediateTransaction(db::Database& db)
        : m_db(db)
    {
        m_db.execScript(u"BEGIN IMMEDIATE"_s);
    }
    ~ImmediateTransaction()
    {
        if (m_done)
            return;
        try {
            m_db.execScript(u"ROLLBACK"_s);
        } catch (const db::Error&) {
            // A failed statement may have ended the transaction already.
        }
    }
    void commit()
    {
        m_db.execScript(u"COMMIT"_s);
        m_done = true;
    }
    ImmediateTransaction(const ImmediateTransaction&) = delete;
    ImmediateTransaction& operator=(const ImmediateTransaction&) = delete;

private:
    db::Database& m_db;
    bool m_done = false;
};

qint64 packLines(const std::array<HorseSet, 3>& lines)
{
    return qint64(lines[0]) | qint64(lines[1]) << 20 | qint64(lines[2]) << 40;
}

std::array<HorseSet, 3> unpackLines(qint64 packed)
{
    constexpr qint64 mask = (1 << 20) - 1;
    return {HorseSet(packed & mask), HorseSet(packed >> 20 & mask), HorseSet(packed >> 40 & mask)};
}

std::array<QString, 16> rowsFrom(const QString& text)
{
    std::array<QString, 16> rows;
    const QStringList split = text.split(u'\n');
    if (split.size() == 16)
        std::copy(split.begin(), split.end(), rows.begin());
    return rows;
}

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

QString rankedText(const RankedRunners& ranked)
{
    QStringList parts;
    for (int umaban : ranked) {
        if (umaban == 0)
            break;
        parts << QString::number(umaban);
    }
    return parts.join(u',');
}

RankedRunners rankedFrom(const QString& text)
{
    RankedRunners ranked{};
    std::size_t i = 0;
    for (QStringView part : QStringView(text).split(u',', Qt::SkipEmptyParts)) {
        if (i == ranked.size())
            break;
        ranked[i++] = part.toInt();
    }
    return ranked;
}

// Minutes after midnight of a post time such as "9:50" or "10:05"; races without one sort last.
int startMinutes(const QString& start)
{
    const qsizetype colon = start.indexOf(u':');
    if (colon < 0)
        return 24 * 60;
    return int(LeadingNumber(QStringView(start).left(colon))) * 60 + int(LeadingNumber(QStringView(start).mid(colon + 1)));
}

} // namespace

HistoryStore::HistoryStore(std::unique_ptr<db::Database> db)
    : m_db(std::move(db))
{
}

std::unique_ptr<HistoryStore> HistoryStore::open()
{
    return open(gAppPath + QString::fromUtf16(kHistoryFile));
}

std::unique_ptr<HistoryStore> HistoryStore::open(const QString& path)
{
    // The history under another name for the working database (a symbolic or hard link) would
    // have the history's tables written into it.
    const QString database = gAppPath + QString::fromUtf16(kDatabaseFile);
    if (db::SameFile(path, database)) {
        throw db::Error(u"成績・収支のファイル「"_s + path + u"」はデータベース「"_s + database
                        + u"」と同じファイルです（リンク）。開かずに、何も書き込んでいません。別のファイルにしてください。"_s);
    }
    std::unique_ptr<db::Database> db;
    if (QFileInfo::exists(path)) {
        db = db::OpenUpToDate(path, DatabasePassword(), HistorySchema());
    } else {
        db = db::Database::create(path, DatabasePassword());
        db::Transaction tx(*db);
        for (const QString& step : HistorySchema().steps)
            db->execScript(step);
        db->execScript(u"PRAGMA user_version = "_s + QString::number(HistorySchema().current()));
        tx.commit();
    }
    // Readings go through the file once (the days' blobs, or every race when they are worked
    // out again) and a recorded day writes a few hundred rows: a small page cache serves both,
    // where the working database's 32 MiB would only be fresh memory to fill.
    db->execScript(u"PRAGMA cache_size = -2048"_s);
    std::unique_ptr<HistoryStore> store(new HistoryStore(std::move(db)));
    store->fillLines();
    store->fillInputs();
    return store;
}

void HistoryStore::fillLines()
{
    if (!m_db->hasObject(u"H_unfilled"_s))
        return;
    // Under the write lock from the start: a second program opening the file at once waits,
    // then finds it done.
    ImmediateTransaction tx(*m_db);
    if (!m_db->hasObject(u"H_unfilled"_s))
        return;
    std::vector<std::pair<qint64, BetLines>> filled;
    {
        db::Statement select(*m_db, u"SELECT rowid, kaime FROM H_races WHERE quinella < 0"_s);
        while (select.step())
            filled.emplace_back(select.column(0).toLongLong(), LinesFromKaime(rowsFrom(select.column(1).toString())));
    }
    db::Statement update(*m_db, u"UPDATE H_races SET quinella = ?, trio = ?, exacta = ?, trifecta = ? WHERE rowid = ?"_s);
    for (const auto& [rowid, lines] : filled)
        update.exec({packLines(lines[0]), packLines(lines[1]), packLines(lines[2]), packLines(lines[3]), rowid});
    m_db->execScript(u"DROP TABLE H_unfilled"_s);
    tx.commit();
}

void HistoryStore::fillInputs()
{
    if (!m_db->hasObject(u"H_uninput"_s))
        return;
    // Under the write lock from the start: a second program opening the file at once waits,
    // then finds it done.
    ImmediateTransaction tx(*m_db);
    if (!m_db->hasObject(u"H_uninput"_s))
        return;
    // The figures the runners' rows kept, per day in the order the inputs keep them.
    static const QStringList kept = {u"総合率"_s, u"WP"_s, u"WP順位"_s, u"人気順位"_s, u"予想単勝"_s, u"馬番"_s, u"頭数"_s};
    std::map<QString, DayInputs> days;
    QHash<QString, int> fields;
    for (db::Snapshot races = m_db->snapshot(u"SELECT ymd, basyo, rno, TOSU FROM H_races"_s); !races.eof(); races.moveNext())
        fields.insert(RaceKey(races.field(0).toString(), races.field(1).toString(), races.field(2).toInt()), races.field(3).toInt());
    // Only days without their figures: a day recorded since keeps them all.
    db::Statement select(*m_db, u"SELECT ymd, basyo, rno, umaban, 総合率, WP, WP順位, 人気順位, odds FROM H_runners AS r "
                                 "WHERE NOT EXISTS (SELECT 1 FROM H_inputs AS i WHERE i.term = '' AND i.ymd = r.ymd) "
                                 "ORDER BY ymd, basyo, rno, umaban"_s);
    for (; select.step();) {
        const QString ymd = select.text(0);
        DayInputs& day = days[ymd];
        if (day.ymd.isEmpty()) {
            day.ymd = ymd;
            day.terms = kept;
            day.values.assign(std::size_t(kept.size()), {});
        }
        const QString basyo = select.text(1);
        const int rno = int(select.integer(2));
        if (day.races.empty() || day.races.back().basyo != basyo || day.races.back().rno != rno)
            day.races.push_back({basyo, rno, 0, 0, {}});
        const int umaban = int(select.integer(3));
        day.races.back().umaban.push_back(umaban);
        const double field = fields.value(RaceKey(ymd, basyo, rno), 0);
        const double values[] = {select.column(4).toDouble(),
                                 double(select.integer(5)),
                                 select.integer(6) > 0 ? double(select.integer(6)) : kNoInput,
                                 select.integer(7) > 0 ? double(select.integer(7)) : kNoInput,
                                 select.column(8).toDouble() > 0 ? select.column(8).toDouble() : kNoInput,
                                 double(umaban),
                                 field};
        for (std::size_t t = 0; t < std::size(values); ++t)
            day.values[t].push_back(values[t]);
    }
    select.reset();
    for (auto& [ymd, day] : days) {
        // A race without its field kept counts its runners, as the figures did.
        const std::size_t field = std::size_t(kept.indexOf(u"頭数"_s));
        std::size_t at = 0;
        for (const InputRace& race : day.races) {
            for (std::size_t i = 0; i < race.umaban.size(); ++i, ++at) {
                if (day.values[field][at] <= 0)
                    day.values[field][at] = double(race.umaban.size());
            }
        }
        writeInputs(day);
    }
    m_db->execScript(u"DROP TABLE H_uninput"_s);
    tx.commit();
}

void HistoryStore::writeInputs(const DayInputs& day)
{
    m_db->execute(u"DELETE FROM H_inputs WHERE ymd = ?"_s, {day.ymd});
    db::Statement insert(*m_db, u"INSERT INTO H_inputs (ymd, term, data) VALUES (?, ?, ?)"_s);
    insert.exec({day.ymd, QString(u""_s), EncodeInputRaces(day.races)});
    for (qsizetype t = 0; t < day.terms.size(); ++t)
        insert.exec({day.ymd, day.terms[t], EncodeInputValues(day.values[std::size_t(t)])});
}

std::vector<DayInputs> HistoryStore::inputs(const DateRange& range, const QStringList& terms, QStringList* notes) const
{
    const QString from = range.from.isEmpty() ? u"0"_s : range.from;
    const QString to = range.to.isEmpty() ? u"99999999"_s : range.to;
    std::vector<DayInputs> days;
    QHash<QString, std::size_t> byDay;
    db::Statement select(*m_db, u"SELECT ymd, data FROM H_inputs WHERE term = ? AND ymd >= ? AND ymd <= ? ORDER BY ymd"_s);
    select.bindAll({QString(u""_s), from, to});
    while (select.step()) {
        auto races = DecodeInputRaces(select.bytes(1));
        if (!races) {
            if (notes)
                *notes << FormatYmd(select.text(0)) + u": 出走馬の記録が読めないため、この日は理論で計算できません。"_s;
            continue;
        }
        DayInputs& day = days.emplace_back();
        day.ymd = select.text(0);
        day.races = std::move(*races);
        byDay.insert(day.ymd, days.size() - 1);
    }
    for (const QString& term : terms) {
        select.reset();
        select.bindAll({term, from, to});
        while (select.step()) {
            const auto found = byDay.constFind(select.text(0));
            if (found == byDay.constEnd())
                continue;
            DayInputs& day = days[*found];
            auto values = DecodeInputValues(select.bytes(1), day.runnerCount());
            if (!values) {
                if (notes)
                    *notes << FormatYmd(day.ymd) + u": 「"_s + term + u"」の記録が読めないため、この日は計算できないものとします。"_s;
                continue;
            }
            day.terms << term;
            day.values.push_back(std::move(*values));
        }
    }
    return days;
}

QStringList HistoryStore::daysWithoutInputs(const DateRange& range) const
{
    QStringList days;
    for (db::Snapshot rows = m_db->snapshot(
             u"SELECT ymd FROM H_days AS d WHERE ymd >= ? AND ymd <= ? AND NOT EXISTS "
             "(SELECT 1 FROM H_inputs AS i WHERE i.term = '' AND i.ymd = d.ymd) ORDER BY ymd"_s,
             {range.from.isEmpty() ? u"0"_s : range.from, range.to.isEmpty() ? u"99999999"_s : range.to});
         !rows.eof(); rows.moveNext())
        days << rows.field(0).toString();
    return days;
}

std::pair<QString, QString> HistoryStore::adoptedOn(const QString& ymd) const
{
    db::Snapshot row = m_db->snapshot(u"SELECT theory, shape FROM H_days WHERE ymd = ?"_s, {ymd});
    return row.eof() ? std::pair<QString, QString>{} : std::pair{row.field(0).toString(), row.field(1).toString()};
}

bool HistoryStore::summariesCurrent() const
{
    return !m_db->snapshot(u"SELECT 1 FROM H_summaryState WHERE format = ?"_s, {kSummaryFormat}).eof();
}

void HistoryStore::updateSummaries()
{
    if (m_db->hasObject(u"H_untaken"_s) && gDb) {
        ImmediateTransaction tx(*m_db);
        // A second reader that waited here for the lock finds it done.
        if (m_db->hasObject(u"H_untaken"_s))
            takeOverPayoutRows();
        tx.commit();
    }
    // Days recorded without their summary, or summaries of days no longer recorded: written
    // into the file by something else than this program (a database tool, an older copy's rows).
    const auto oddDays = [this] {
        QStringList days;
        for (db::Snapshot odd = m_db->snapshot(
                 u"SELECT ymd FROM H_days AS d WHERE NOT EXISTS (SELECT 1 FROM H_summary AS s WHERE s.ymd = d.ymd) "
                 "AND EXISTS (SELECT 1 FROM H_races AS r WHERE r.ymd = d.ymd) "
                 "UNION SELECT ymd FROM H_summary AS s WHERE NOT EXISTS (SELECT 1 FROM H_days AS d WHERE d.ymd = s.ymd)"_s);
             !odd.eof(); odd.moveNext())
            days << odd.field(0).toString();
        return days;
    };
    if (summariesCurrent() && oddDays().isEmpty())
        return;
    // Brought up to date under the write lock, taken at the start: a second reader waits here
    // and then finds nothing left to do.
    ImmediateTransaction tx(*m_db);
    if (!summariesCurrent()) {
        writeSummaries({});
        m_db->execute(u"DELETE FROM H_summaryState"_s);
        m_db->execute(u"INSERT INTO H_summaryState (seq, mark, format) VALUES (0, 0, ?)"_s, {kSummaryFormat});
    } else {
        for (const QString& ymd : oddDays())
            writeSummaries({ymd, ymd});
    }
    tx.commit();
}

void HistoryStore::writeSummaries(const DateRange& range)
{
    const HistoryData data = ReadHistory(*this, range);
    const SharedRun<RaceOutcome> outcomes = ScoreRaces(data);
    // A note starts with its day as yyyy-mm-dd.
    QHash<QString, QStringList> notes;
    for (const QString& note : data.notes)
        notes[note.left(10).remove(u'-')] << note;
    m_db->execute(u"DELETE FROM H_summary WHERE ymd >= ? AND ymd <= ?"_s,
                  {range.from.isEmpty() ? u"0"_s : range.from, range.to.isEmpty() ? u"99999999"_s : range.to});
    db::Statement insert(*m_db, u"INSERT INTO H_summary (ymd, races, data) VALUES (?, ?, ?)"_s);
    // The races are in date order: a day is one run of them.
    for (std::size_t first = 0; first < data.races.size();) {
        const QString& ymd = data.races[first].ymd;
        std::size_t last = first;
        while (last < data.races.size() && data.races[last].ymd == ymd)
            ++last;
        insert.exec({ymd, qint64(last - first),
                     EncodeDay(&data.races[first], &data.results[first], &outcomes[first], last - first, notes.value(ymd))});
        first = last;
    }
}

void HistoryStore::readSummaries(const DateRange& range,
                                 const std::function<void(const QString& ymd, QByteArrayView blob)>& read) const
{
    db::Statement select(*m_db, u"SELECT ymd, data FROM H_summary WHERE ymd >= ? AND ymd <= ? ORDER BY ymd"_s);
    select.bindAll({range.from.isEmpty() ? u"0"_s : range.from, range.to.isEmpty() ? u"99999999"_s : range.to});
    while (select.step())
        read(select.text(0), select.bytes(1));
}

std::size_t HistoryStore::summarizedDays(const DateRange& range) const
{
    // Counted in the index of the dates: a sum over the rows would read the first page of
    // every day's blob.
    return std::size_t(m_db->snapshot(u"SELECT count(*) FROM H_summary WHERE ymd >= ? AND ymd <= ?"_s,
                                      {range.from.isEmpty() ? u"0"_s : range.from,
                                       range.to.isEmpty() ? u"99999999"_s : range.to})
                           .field(0)
                           .toLongLong());
}

void HistoryStore::reworkDays(const QStringList& days)
{
    ImmediateTransaction tx(*m_db);
    for (const QString& ymd : days)
        writeSummaries({ymd, ymd});
    tx.commit();
}

void HistoryStore::writeResult(const StoredResult& result, const std::vector<RawPayout>& payouts, const QString& written)
{
    const std::vector<QVariant> key{result.ymd, result.basyo, result.rno};
    m_db->execute(u"DELETE FROM H_results WHERE ymd = ? AND basyo = ? AND rno = ?"_s, key);
    m_db->execute(u"DELETE FROM H_payouts WHERE ymd = ? AND basyo = ? AND rno = ?"_s, key);
    m_db->execute(u"INSERT INTO H_results (ymd, basyo, rno, state, finish, winners, scratched, written) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                  {result.ymd, result.basyo, result.rno, int(result.state), HorseList(result.finish),
                   HorseList(result.winners), result.scratched ? QVariant(HorseList(*result.scratched)) : QVariant(),
                   written});
    db::Statement insert(*m_db, u"INSERT OR REPLACE INTO H_payouts (ymd, basyo, rno, type, n, combination, payout) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"_s);
    for (const RawPayout& p : payouts)
        insert.exec({result.ymd, result.basyo, result.rno, p.type, p.n, p.combination, p.payout});
}

namespace {

std::vector<RawPayout> RawPayouts(const StoredResult& result)
{
    std::vector<RawPayout> rows;
    for (int type = 0; type < kPayoutTypes; ++type) {
        const PaidType& paid = result.payouts[std::size_t(type)];
        if (paid.notSold)
            rows.push_back({type, 0, u"発売なし"_s, qint64(0)});
        int n = 1;
        for (const PaidCombination& c : paid.paid)
            rows.push_back({type, n++, c.combination, c.payout});
    }
    return rows;
}

} // namespace

void HistoryStore::recordResults(const std::vector<StoredResult>& results)
{
    if (results.empty())
        return;
    const QString written = QDateTime::currentDateTime().toString(Qt::ISODate);
    ImmediateTransaction tx(*m_db);
    QStringList days;
    for (const StoredResult& result : results) {
        writeResult(result, RawPayouts(result), written);
        if (!days.contains(result.ymd))
            days << result.ymd;
    }
    // The worked-out days follow their results in the same transaction, so they are never stale.
    if (summariesCurrent()) {
        for (const QString& ymd : days)
            writeSummaries({ymd, ymd});
    }
    if (gDb) {
        for (const QString& ymd : days)
            keepRealOdds(ymd);
    }
    tx.commit();
}

void HistoryStore::keepRealOdds(const QString& ymd)
{
    db::Snapshot kept = m_db->snapshot(u"SELECT data FROM H_inputs WHERE term = '' AND ymd = ?"_s, {ymd});
    if (kept.eof())
        return;
    const auto races = DecodeInputRaces(kept.field(0).toByteArray());
    if (!races)
        return;
    QHash<QString, double> odds;
    for (db::Snapshot rows = gDb->snapshot(u"SELECT basyo, rno, umaban, odds FROM K_odds WHERE kaisu = 1 AND ymd = ?"_s, {ymd});
         !rows.eof(); rows.moveNext())
        odds.insert(RaceKey(ymd, rows.field(0).toString(), rows.field(1).toInt()) + u'/' + QString::number(rows.field(2).toInt()),
                    rows.field(3).toDouble());
    // Odds downloaded for another day, or none: what the history has stays.
    if (odds.isEmpty())
        return;
    std::vector<double> values;
    for (const InputRace& race : *races) {
        for (int umaban : race.umaban) {
            const double value = odds.value(RaceKey(ymd, race.basyo, race.rno) + u'/' + QString::number(umaban), 0.0);
            values.push_back(value > 0 ? value : kNoInput);
        }
    }
    m_db->execute(u"INSERT OR REPLACE INTO H_inputs (ymd, term, data) VALUES (?, ?, ?)"_s,
                  {ymd, QString::fromUtf16(kRealOddsTerm), EncodeInputValues(values)});
}

void HistoryStore::takeOverPayoutRows()
{
    // Every column a payout row has, read by name: the oldest working databases lack none of them.
    const QStringList days = this->days();
    for (const QString& ymd : days) {
        for (db::Snapshot row = gDb->snapshot(u"SELECT * FROM K_seiseki WHERE ymd = ?"_s, {ymd}); !row.eof();
             row.moveNext()) {
            StoredResult result;
            result.ymd = ymd;
            result.basyo = row.field(u"basyo"_s).toString();
            result.rno = row.field(u"rno"_s).toInt();
            // A result the download has written since the upgrade is the fuller one.
            if (!m_db->snapshot(u"SELECT 1 FROM H_results WHERE ymd = ? AND basyo = ? AND rno = ?"_s,
                                {ymd, result.basyo, result.rno})
                     .eof())
                continue;
            std::vector<RawPayout> raw;
            for (int t = 0; t < kPayoutTypes; ++t) {
                const PayoutType type = PayoutType(t);
                const PayoutRowColumns& c = PayoutRowLayout(type);
                for (int n = 1; n <= c.entries; ++n) {
                    const QVariant payout = row.field(c.payoutColumn(n));
                    QVariant code = row.field(c.codeColumn(n));
                    // A payout of 0 is no entry.
                    if (payout.isNull() || (payout.typeId() != QMetaType::QString && payout.toLongLong() == 0))
                        continue;
                    // Horse numbers are stored as numbers; the history keeps every combination as its code.
                    if (type == PayoutType::Win || type == PayoutType::Place)
                        code = QString::number(code.toInt()).rightJustified(2, u'0');
                    raw.push_back({t, n, code.toString(), payout});
                    if (type == PayoutType::Win && code.toString().toInt() > 0)
                        result.winners.push_back(code.toString().toInt());
                    if (type == PayoutType::Place && n <= 3 && code.toString().toInt() > 0)
                        result.finish.push_back(code.toString().toInt());
                }
            }
            result.state = result.winners.empty() ? RaceState::NotRun : RaceState::Settled;
            result.scratched = ReadScratched(ymd, result.basyo, result.rno);
            writeResult(result, raw, QString());
        }
    }
    m_db->execScript(u"DROP TABLE H_untaken; DELETE FROM H_summaryState"_s);
}

std::vector<StoredResult> HistoryStore::results(const DateRange& range) const
{
    const std::vector<QVariant> bounds{range.from.isEmpty() ? u"0"_s : range.from,
                                       range.to.isEmpty() ? u"99999999"_s : range.to};
    std::vector<StoredResult> results;
    QHash<QString, std::size_t> byKey;
    for (db::Snapshot row = m_db->snapshot(u"SELECT ymd, basyo, rno, state, finish, winners, scratched FROM H_results "
                                           "WHERE ymd >= ? AND ymd <= ? ORDER BY ymd, basyo, rno"_s,
                                           bounds);
         !row.eof(); row.moveNext()) {
        StoredResult& r = results.emplace_back();
        r.ymd = row.field(0).toString();
        r.basyo = row.field(1).toString();
        r.rno = row.field(2).toInt();
        const qint64 state = row.field(3).toLongLong();
        r.state = state == 1 ? RaceState::Settled : state == 2 ? RaceState::Cancelled : RaceState::NotRun;
        // Lists that cannot be read count as unknown: nothing is taken from them.
        r.finish = ReadHorseList(row.field(4).toString()).value_or(std::vector<int>{});
        r.winners = ReadHorseList(row.field(5).toString()).value_or(std::vector<int>{});
        if (!row.field(6).isNull())
            r.scratched = ReadHorseList(row.field(6).toString());
        byKey.insert(RaceKey(r.ymd, r.basyo, r.rno), results.size() - 1);
    }
    db::Statement select(*m_db, u"SELECT ymd, basyo, rno, type, n, combination, payout FROM H_payouts "
                                 "WHERE ymd >= ? AND ymd <= ? ORDER BY ymd, basyo, rno, type, n"_s);
    select.bindAll(bounds);
    while (select.step()) {
        const auto found = byKey.constFind(RaceKey(select.text(0), select.text(1), int(select.integer(2))));
        const qint64 type = select.integer(3);
        if (found == byKey.constEnd() || type < 0 || type >= kPayoutTypes)
            continue;
        StoredResult& r = results[*found];
        PaidType& paid = r.payouts[std::size_t(type)];
        if (!paid.problem.isEmpty())
            continue;
        const QString combination = select.text(5);
        if (select.integer(4) == 0) {
            paid.notSold = true;
            continue;
        }
        const QVariant stored = select.column(6);
        const auto amount = CheckedAmount(stored);
        if (!amount) {
            paid.problem = FormatYmd(r.ymd) + u' ' + r.basyo + u' ' + QString::number(r.rno) + u"R "_s
                + PayoutTypeName(PayoutType(type)) + u": 払戻金「"_s + stored.toString().left(20)
                + u"」が読めないため、この券種は集計に入れていません。"_s;
            paid.paid.clear();
            continue;
        }
        paid.paid.push_back({combination, *amount});
    }
    return results;
}

std::optional<StoredResult> HistoryStore::result(const QString& ymd, const QString& basyo, int rno) const
{
    for (StoredResult& r : results({ymd, ymd})) {
        if (r.basyo == basyo && r.rno == rno)
            return std::move(r);
    }
    return std::nullopt;
}

namespace {

AdoptedFormationSource& adoptedFormationSource()
{
    static AdoptedFormationSource source;
    return source;
}

} // namespace

void SetAdoptedFormationSource(AdoptedFormationSource source)
{
    adoptedFormationSource() = std::move(source);
}

int HistoryStore::recordDay()
{
    // The card's formations under the adopted theory and shape, as the main window showed them.
    const std::optional<AdoptedFormations> adopted =
        adoptedFormationSource() ? adoptedFormationSource()() : std::optional<AdoptedFormations>();
    // Read everything from the working database first: a failed read leaves the history untouched.
    std::map<QString, int> venueRaces; // by race-code prefix
    std::vector<HistoryRace> races;
    // The order by total, which the runners' 総合順位 keep whatever order the card used.
    std::vector<RankedRunners> standardRanked;
    db::Snapshot rows = gDb->snapshot(
        u"SELECT RACECD, basyo, RACE, ne, ga, hi, TOKU15, JYOKEN1, TOSU, パターン, HASOU FROM W_DEN1 ORDER BY RACECD"_s);
    for (; !rows.eof(); rows.moveNext()) {
        HistoryRace race;
        race.raceCode = rows.field(0).toString();
        race.basyo = rows.field(1).toString();
        race.rno = int(LeadingNumber(rows.field(2).toString()));
        race.ymd = QString::number(rows.field(3).toInt()).rightJustified(4, u'0') + twoDigits(rows.field(4).toInt())
                 + twoDigits(rows.field(5).toInt());
        race.name = rows.field(6).toString().trimmed();
        race.raceClass = rows.field(7).toString();
        race.runners = rows.field(8).toInt();
        race.pattern = rows.field(9).toInt();
        race.start = rows.field(10).toString().trimmed();
        if (race.rno < 1 || race.rno > 12)
            continue;
        const QString prefix = race.raceCode.left(10);
        auto [count, added] = venueRaces.try_emplace(prefix, 0);
        if (added) {
            // The main window counts a venue's races this way for its last-four-races rule.
            count->second = gDb->snapshot(u"SELECT count(*) FROM W_DEN1 WHERE RACECD >= ? AND RACECD <= ?"_s,
                                          {QString(prefix + u"01"_s), QString(prefix + u"12"_s)})
                                .field(0)
                                .toInt();
        }
        race.venueRaces = count->second;
        race.ranked = ReadRankedRunners(race.raceCode);
        standardRanked.push_back(race.ranked);
        if (adopted)
            std::tie(race.ranked, race.kaime) = adopted->rows(race.raceCode, race.raceClass, race.rno, race.venueRaces - 3);
        else
            race.kaime = SelectionRows(race.ranked, race.raceClass, race.rno, race.venueRaces - 3);
        races.push_back(std::move(race));
    }

    std::vector<std::vector<HistoryRunner>> runners(races.size());
    for (std::size_t i = 0; i < races.size(); ++i) {
        db::Snapshot horses = gDb->snapshot(
            u"SELECT d.umaban, d.KBAMEI, d.総合率, d.WP, d.WP順位, d.人気順位, o.odds FROM W_DEN2 AS d "
            "LEFT JOIN K_odds AS o ON o.RACECD = d.RACECD AND o.umaban = d.umaban AND o.kaisu = 0 "
            "WHERE d.RACECD = ? ORDER BY d.umaban"_s,
            {races[i].raceCode});
        for (; !horses.eof(); horses.moveNext()) {
            HistoryRunner runner;
            runner.umaban = horses.field(0).toInt();
            runner.name = horses.field(1).toString().trimmed();
            runner.total = horses.field(2).toDouble();
            runner.wp = horses.field(3).toInt();
            runner.wpRank = horses.field(4).toInt();
            runner.popularity = horses.field(5).toInt();
            runner.odds = horses.field(6).toDouble();
            const auto& ranked = standardRanked[i];
            const auto at = std::find(ranked.begin(), ranked.end(), runner.umaban);
            runner.totalRank = at == ranked.end() ? 0 : int(at - ranked.begin()) + 1;
            runners[i].push_back(std::move(runner));
        }
    }

    // The venues as the main window's buttons show them.
    QStringList venues;
    for (db::Snapshot rows = gDb->snapshot(u"SELECT kaisaiti FROM T_kaisaiti ORDER BY kno"_s); !rows.eof();
         rows.moveNext())
        venues << rows.field(0).toString();

    QStringList dates;
    for (const HistoryRace& race : races) {
        if (!dates.contains(race.ymd))
            dates << race.ymd;
    }
    const std::vector<DayInputs> inputs = ReadDayInputs();
    // What the card used that day: the adopted theory and shape.
    const QString theory = adopted ? adopted->theory : u"標準"_s;
    const QString shapeText = adopted ? adopted->shape : Shape::Standard().toText();

    ImmediateTransaction tx(*m_db);
    for (const QString& ymd : dates) {
        for (const char16_t* table : {u"H_days", u"H_races", u"H_runners", u"H_inputs"})
            m_db->execute(u"DELETE FROM "_s + QString::fromUtf16(table) + u" WHERE ymd = ?"_s, {ymd});
        m_db->execute(u"INSERT INTO H_days (ymd, recorded, theory, shape, venues) VALUES (?, ?, ?, ?, ?)"_s,
                      {ymd, QDateTime::currentDateTime().toString(Qt::ISODate), theory, shapeText, venues.join(u',')});
    }
    for (const DayInputs& day : inputs) {
        if (dates.contains(day.ymd))
            writeInputs(day);
    }
    db::Statement insertRace(*m_db, u"INSERT OR IGNORE INTO H_races (ymd, basyo, rno, RACECD, TOKU15, JYOKEN1, TOSU, パターン, "
                                     "HASOU, venueRaces, ranked, kaime, quinella, trio, exacta, trifecta) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    db::Statement insertRunner(*m_db, u"INSERT OR REPLACE INTO H_runners (ymd, basyo, rno, umaban, KBAMEI, 総合率, "
                                       "総合順位, WP, WP順位, 人気順位, odds) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    for (std::size_t i = 0; i < races.size(); ++i) {
        const HistoryRace& r = races[i];
        QStringList kaime;
        for (const QString& row : r.kaime)
            kaime << row;
        // Two races under one date, venue and number keep the first, as the importers keep the first record.
        const BetLines lines = LinesFromKaime(r.kaime);
        insertRace.exec({r.ymd, r.basyo, r.rno, r.raceCode, r.name, r.raceClass, r.runners, r.pattern, r.start,
                         r.venueRaces, rankedText(r.ranked), kaime.join(u'\n'), packLines(lines[0]),
                         packLines(lines[1]), packLines(lines[2]), packLines(lines[3])});
        for (const HistoryRunner& h : runners[i]) {
            insertRunner.exec({r.ymd, r.basyo, r.rno, h.umaban, h.name, h.total, h.totalRank, h.wp, h.wpRank,
                               h.popularity, h.odds});
        }
    }
    // The day worked out with the results it has now (none yet, unless it is imported again).
    if (summariesCurrent()) {
        for (const QString& ymd : dates)
            writeSummaries({ymd, ymd});
    }
    tx.commit();
    return int(races.size());
}

std::vector<HistoryRace> HistoryStore::races(const DateRange& range, bool withRows) const
{
    db::Statement select(*m_db, u"SELECT ymd, basyo, rno, RACECD, TOKU15, JYOKEN1, TOSU, パターン, HASOU, venueRaces, "
                                 "ranked, quinella, trio, exacta, trifecta"_s
                                 + (withRows ? u", kaime"_s : QString()) + u" FROM H_races WHERE ymd >= ? AND ymd <= ?"_s);
    const std::vector<QVariant> bounds{range.from.isEmpty() ? u"0"_s : range.from,
                                       range.to.isEmpty() ? u"99999999"_s : range.to};
    select.bindAll(bounds);
    std::vector<HistoryRace> races;
    // Ten years are some 35,000 races: room for all at once rather than moving them as it grows.
    races.reserve(std::size_t(
        m_db->snapshot(u"SELECT count(*) FROM H_races WHERE ymd >= ? AND ymd <= ?"_s, bounds).field(0).toLongLong()));
    while (select.step()) {
        HistoryRace& race = races.emplace_back();
        race.ymd = select.text(0);
        race.basyo = select.text(1);
        race.rno = int(select.integer(2));
        race.raceCode = select.text(3);
        race.name = select.text(4);
        race.raceClass = select.text(5);
        race.runners = int(select.integer(6));
        race.pattern = int(select.integer(7));
        race.start = select.text(8);
        race.venueRaces = int(select.integer(9));
        race.ranked = rankedFrom(select.text(10));
        for (int type = 0; type < kBetTypes; ++type)
            race.lines[std::size_t(type)] = unpackLines(select.integer(11 + type));
        if (withRows)
            race.kaime = rowsFrom(select.text(15));
    }
    // Sorted by a number made of the date, the post time and the race number, the venue's name
    // deciding only between races of the same number at the same time.
    std::vector<std::pair<qint64, std::size_t>> keys(races.size());
    for (std::size_t i = 0; i < races.size(); ++i) {
        const HistoryRace& race = races[i];
        keys[i] = {(race.ymd.toLongLong() * 2048 + std::clamp(startMinutes(race.start), 0, 2047)) * 64 + std::clamp(race.rno, 0, 63), i};
    }
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : races[a.second].basyo < races[b.second].basyo;
    });
    // The order applied in place, cycle by cycle.
    std::vector<bool> placed(races.size());
    for (std::size_t start = 0; start < races.size(); ++start) {
        if (placed[start])
            continue;
        HistoryRace first = std::move(races[start]);
        std::size_t at = start;
        while (keys[at].second != start) {
            races[at] = std::move(races[keys[at].second]);
            placed[at] = true;
            at = keys[at].second;
        }
        races[at] = std::move(first);
        placed[at] = true;
    }
    return races;
}

std::array<QString, 16> HistoryStore::formationRows(const QString& ymd, const QString& basyo, int rno) const
{
    db::Snapshot row = m_db->snapshot(u"SELECT kaime FROM H_races WHERE ymd = ? AND basyo = ? AND rno = ?"_s,
                                      {ymd, basyo, rno});
    return row.eof() ? std::array<QString, 16>{} : rowsFrom(row.field(0).toString());
}

std::vector<HistoryRunner> HistoryStore::runners(const QString& ymd, const QString& basyo, int rno) const
{
    std::vector<HistoryRunner> runners;
    db::Snapshot rows = m_db->snapshot(u"SELECT umaban, KBAMEI, 総合率, 総合順位, WP, WP順位, 人気順位, odds FROM H_runners "
                                       "WHERE ymd = ? AND basyo = ? AND rno = ? ORDER BY 総合順位 = 0, 総合順位, umaban"_s,
                                       {ymd, basyo, rno});
    for (; !rows.eof(); rows.moveNext()) {
        HistoryRunner h;
        h.umaban = rows.field(0).toInt();
        h.name = rows.field(1).toString();
        h.total = rows.field(2).toDouble();
        h.totalRank = rows.field(3).toInt();
        h.wp = rows.field(4).toInt();
        h.wpRank = rows.field(5).toInt();
        h.popularity = rows.field(6).toInt();
        h.odds = rows.field(7).toDouble();
        runners.push_back(std::move(h));
    }
    return runners;
}

std::map<QString, QStringList> HistoryStore::dayVenues(const DateRange& range) const
{
    std::map<QString, QStringList> days;
    for (db::Snapshot rows = m_db->snapshot(u"SELECT ymd, venues FROM H_days WHERE ymd >= ? AND ymd <= ? AND venues <> ''"_s,
                                            {range.from.isEmpty() ? u"0"_s : range.from,
                                             range.to.isEmpty() ? u"99999999"_s : range.to});
         !rows.eof(); rows.moveNext())
        days[rows.field(0).toString()] = rows.field(1).toString().split(u',');
    return days;
}

QStringList HistoryStore::days() const
{
    QStringList days;
    for (db::Snapshot rows = m_db->snapshot(u"SELECT ymd FROM H_days ORDER BY ymd"_s); !rows.eof(); rows.moveNext())
        days << rows.field(0).toString();
    return days;
}

std::optional<std::vector<int>> ReadScratched(const QString& ymd, const QString& basyo, int rno)
{
    db::Snapshot odds = gDb->snapshot(
        u"SELECT umaban, odds FROM K_odds WHERE kaisu = 1 AND ymd = ? AND basyo = ? AND rno = ? ORDER BY umaban"_s,
        {ymd, basyo, rno});
    if (odds.eof())
        return std::nullopt;
    std::vector<int> scratched;
    for (; !odds.eof(); odds.moveNext()) {
        if (odds.field(1).toDouble() == 0)
            scratched.push_back(odds.field(0).toInt());
    }
    return scratched;
}

std::future<std::unique_ptr<HistoryStore>> StartOpeningHistory()
{
    return std::async(std::launch::async, [] { return HistoryStore::open(); });
}

namespace {

// Left beside the history while a day waits to be recorded: the recording failed or was cut off.
QString PendingMark()
{
    return gAppPath + QString::fromUtf16(kHistoryFile) + u".pending"_s;
}

} // namespace

bool RecordMissingDay(HistoryStore& store)
{
    QStringList dates;
    for (db::Snapshot rows = gDb->snapshot(u"SELECT DISTINCT ne, ga, hi FROM W_DEN1"_s); !rows.eof(); rows.moveNext()) {
        dates << QString::number(rows.field(0).toInt()).rightJustified(4, u'0') + twoDigits(rows.field(1).toInt())
                     + twoDigits(rows.field(2).toInt());
    }
    const QStringList recorded = store.days();
    const bool missing = std::any_of(dates.begin(), dates.end(), [&](const QString& ymd) { return !recorded.contains(ymd); });
    if (missing)
        store.recordDay();
    return missing;
}

std::unique_ptr<HistoryStore> OpenDbAndHistory()
{
    // Each file's key derivation takes tens of milliseconds of one processor.
    std::future<std::unique_ptr<HistoryStore>> opening;
    if (QFileInfo::exists(gAppPath + QString::fromUtf16(kHistoryFile)))
        opening = StartOpeningHistory();
    OpenDb();
    auto store = opening.valid() ? opening.get() : HistoryStore::open();
    // A day an import committed but could not record yet goes in before anything is read.
    RecordPendingDay(store.get());
    return store;
}

void MarkDayPending()
{
    QFile mark(PendingMark());
    if (mark.open(QIODevice::WriteOnly))
        mark.close();
}

bool RecordImportedDay(std::future<std::unique_ptr<HistoryStore>> opening)
{
    // Taken away only once the day is in: a failure or a kill on the way leaves it, and the
    // next start records the day.
    MarkDayPending();
    try {
        const auto store = opening.valid() ? opening.get() : HistoryStore::open();
        store->recordDay();
        QFile::remove(PendingMark());
        return true;
    } catch (const db::Error& e) {
        ShowMessage(u"成績・収支に取り込んだ日を記録できませんでした。取り込んだ日のデータはそのまま使えます。"_s
                        + u"次に起動したとき、または次の読込みのときに記録し直します。\n"_s + e.message(),
                    u"注意"_s, MsgIcon::Warning);
        return false;
    }
}

bool RecordPendingDay(HistoryStore* store)
{
    if (!QFileInfo::exists(PendingMark()))
        return false;
    try {
        std::unique_ptr<HistoryStore> opened;
        if (!store) {
            opened = HistoryStore::open();
            store = opened.get();
        }
        RecordMissingDay(*store);
        QFile::remove(PendingMark());
        return true;
    } catch (const db::Error& e) {
        ShowMessage(u"成績・収支に前回取り込んだ日を記録できませんでした。\n"_s + e.message(), u"注意"_s,
                    MsgIcon::Warning);
        return false;
    }
}

} // namespace rfpro
