// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/historystore.h"

#include "codes/codenames.h"
#include "core/appstate.h"
#include "core/messages.h"
#include "core/settings.h"
#include "db/store.h"
#include "db/upgrade.h"
#include "history/figures.h"
#include "history/scoring.h"
#include "history/summary.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <map>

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

const db::SchemaHistory& HistorySchema()
{
    static const db::SchemaHistory history{
        {QString::fromUtf16(kVersion1), QString::fromUtf16(kVersion2), QString::fromUtf16(kVersion3)}};
    return history;
}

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

// A row of the working database's log of payout changes (K_seiseki_changes).
struct LogPosition
{
    qint64 seq = 0;
    qint64 mark = 0;
    bool operator==(const LogPosition&) const = default;
};

bool HasPayoutLog()
{
    return gDb->hasObject(u"K_seiseki_changes"_s);
}

// The newest change; {0, 0} without a log.
LogPosition NewestPayoutChange()
{
    if (!HasPayoutLog())
        return {};
    db::Snapshot row = gDb->snapshot(u"SELECT seq, mark FROM K_seiseki_changes ORDER BY seq DESC LIMIT 1"_s);
    return row.eof() ? LogPosition{} : LogPosition{row.field(0).toLongLong(), row.field(1).toLongLong()};
}

// Whether the log still holds that row as it was (not another file's log, nor an older copy).
bool LogHas(const LogPosition& position)
{
    if (position.seq <= 0 || !HasPayoutLog())
        return false;
    db::Snapshot row = gDb->snapshot(u"SELECT mark FROM K_seiseki_changes WHERE seq = ?"_s, {position.seq});
    return !row.eof() && row.field(0).toLongLong() == position.mark;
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
    return store;
}

void HistoryStore::fillLines()
{
    if (!m_db->hasObject(u"H_unfilled"_s))
        return;
    std::vector<std::pair<qint64, BetLines>> filled;
    db::Statement select(*m_db, u"SELECT rowid, kaime FROM H_races WHERE quinella < 0"_s);
    while (select.step())
        filled.emplace_back(select.column(0).toLongLong(), LinesFromKaime(rowsFrom(select.column(1).toString())));
    db::Transaction tx(*m_db);
    db::Statement update(*m_db, u"UPDATE H_races SET quinella = ?, trio = ?, exacta = ?, trifecta = ? WHERE rowid = ?"_s);
    for (const auto& [rowid, lines] : filled)
        update.exec({packLines(lines[0]), packLines(lines[1]), packLines(lines[2]), packLines(lines[3]), rowid});
    m_db->execScript(u"DROP TABLE H_unfilled"_s);
    tx.commit();
}

std::optional<HistoryStore::SummaryState> HistoryStore::summaryState() const
{
    db::Snapshot row = m_db->snapshot(u"SELECT seq, mark FROM H_summaryState WHERE format = ?"_s, {kSummaryFormat});
    if (row.eof())
        return std::nullopt;
    return SummaryState{row.field(0).toLongLong(), row.field(1).toLongLong()};
}

void HistoryStore::updateSummaries(bool everyDay)
{
    // The log's newest row is read before any payout row: a change written meanwhile comes
    // after it and is taken up next time.
    const LogPosition newest = NewestPayoutChange();
    const auto state = summaryState();
    const bool known = state && LogHas({state->seq, state->mark});
    // Days recorded without their summary, or summaries of days no longer recorded: written
    // into the file by something else than recordDay (a database tool, an older copy's rows).
    QStringList days;
    for (db::Snapshot odd = m_db->snapshot(
             u"SELECT ymd FROM H_days AS d WHERE NOT EXISTS (SELECT 1 FROM H_summary AS s WHERE s.ymd = d.ymd) "
             "AND EXISTS (SELECT 1 FROM H_races AS r WHERE r.ymd = d.ymd) "
             "UNION SELECT ymd FROM H_summary AS s WHERE NOT EXISTS (SELECT 1 FROM H_days AS d WHERE d.ymd = s.ymd)"_s);
         !odd.eof(); odd.moveNext())
        days << odd.field(0).toString();
    if (known && state->seq == newest.seq && days.isEmpty())
        return;
    if (known) {
        db::Snapshot changed = gDb->snapshot(
            u"SELECT DISTINCT ymd FROM K_seiseki_changes WHERE seq > ? AND ymd <> '' ORDER BY ymd"_s, {state->seq});
        for (; !changed.eof(); changed.moveNext())
            days << changed.field(0).toString();
    } else if (!everyDay && !m_db->snapshot(u"SELECT 1 FROM H_days LIMIT 1"_s).eof()) {
        return;
    }
    days.removeDuplicates();
    db::Transaction tx(*m_db);
    if (known) {
        for (const QString& ymd : days)
            writeSummaries({ymd, ymd});
    } else {
        writeSummaries({});
    }
    m_db->execute(u"DELETE FROM H_summaryState"_s);
    m_db->execute(u"INSERT INTO H_summaryState (seq, mark, format) VALUES (?, ?, ?)"_s,
                  {newest.seq, newest.mark, kSummaryFormat});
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

void HistoryStore::trimPayoutChanges()
{
    const auto state = summaryState();
    if (state && LogHas({state->seq, state->mark}))
        gDb->execute(u"DELETE FROM K_seiseki_changes WHERE seq < ?"_s, {state->seq});
}

int HistoryStore::recordDay()
{
    // Read everything from the working database first: a failed read leaves the history untouched.
    std::map<QString, int> venueRaces; // by race-code prefix
    std::vector<HistoryRace> races;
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
            const auto& ranked = races[i].ranked;
            const auto at = std::find(ranked.begin(), ranked.end(), runner.umaban);
            runner.totalRank = at == ranked.end() ? 0 : int(at - ranked.begin()) + 1;
            runners[i].push_back(std::move(runner));
        }
    }

    QStringList dates;
    for (const HistoryRace& race : races) {
        if (!dates.contains(race.ymd))
            dates << race.ymd;
    }

    // The other days' payouts that changed since the last reading; when they cannot be told,
    // the next reading works out every day, which the import leaves to it.
    updateSummaries(false);

    db::Transaction tx(*m_db);
    for (const QString& ymd : dates) {
        for (const char16_t* table : {u"H_days", u"H_races", u"H_runners"})
            m_db->execute(u"DELETE FROM "_s + QString::fromUtf16(table) + u" WHERE ymd = ?"_s, {ymd});
        m_db->execute(u"INSERT INTO H_days (ymd, recorded) VALUES (?, ?)"_s,
                      {ymd, QDateTime::currentDateTime().toString(Qt::ISODate)});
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
    // The day worked out with the payout rows it has now (usually none yet).
    for (const QString& ymd : dates)
        writeSummaries({ymd, ymd});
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

QStringList HistoryStore::days() const
{
    QStringList days;
    for (db::Snapshot rows = m_db->snapshot(u"SELECT ymd FROM H_days ORDER BY ymd"_s); !rows.eof(); rows.moveNext())
        days << rows.field(0).toString();
    return days;
}

std::future<std::unique_ptr<HistoryStore>> StartOpeningHistory()
{
    return std::async(std::launch::async, [] { return HistoryStore::open(); });
}

std::unique_ptr<HistoryStore> OpenDbAndHistory()
{
    // Each file's key derivation takes tens of milliseconds of one processor.
    std::future<std::unique_ptr<HistoryStore>> opening;
    if (QFileInfo::exists(gAppPath + QString::fromUtf16(kHistoryFile)))
        opening = StartOpeningHistory();
    OpenDb();
    return opening.valid() ? opening.get() : HistoryStore::open();
}

bool RecordImportedDay(std::future<std::unique_ptr<HistoryStore>> opening)
{
    try {
        const auto store = opening.valid() ? opening.get() : HistoryStore::open();
        store->recordDay();
        try {
            store->trimPayoutChanges();
        } catch (const db::Error&) {
            // Only room: the log is trimmed at the next import.
        }
        return true;
    } catch (const db::Error& e) {
        ShowMessage(u"成績・収支の記録に失敗しました。取り込んだ日のデータはそのまま使えます。\n"_s + e.message(),
                    u"注意"_s, MsgIcon::Warning);
        return false;
    }
}

} // namespace rfpro
