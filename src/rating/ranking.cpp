// SPDX-License-Identifier: GPL-3.0-or-later
#include "rating/ranking.h"

#include "db/store.h"
#include "rating/breakdown.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace rfpro {

bool gUseMyPoints = false;

namespace {

// The statements of one run, prepared once.
struct Statements
{
    explicit Statements(db::Database& db)
        : myPoint(db, u"SELECT ポイント FROM MY_data WHERE 区分 = ? AND CODE = ?"_s)
        , indexRate(db, u"SELECT 率 FROM T_指数 WHERE 識別 = ? AND oddsptn = ? AND 順位 = ?"_s)
        , kisyuPoint(db, u"SELECT 万馬券３連複 FROM [S1_騎手sub] WHERE 無視 = 0 AND 区分 = 2 AND 場所 = ? AND BKISYCD = ?"_s)
        , races(db, u"SELECT RACECD, ymd, basyo, rno, count(*) AS Rcnt FROM K_odds WHERE kaisu = 0 "
                    "GROUP BY RACECD, ymd, basyo, rno ORDER BY ymd, basyo, rno"_s)
        , writeOddsRank(db, u"UPDATE OR FAIL K_odds SET jyuni = ? WHERE ymd = ? AND basyo = ? AND rno = ? "
                            "AND umaban = ?"_s)
        , writePattern(db, u"UPDATE W_DEN1 SET パターン = ? WHERE RACECD = ?"_s)
        , allRaces(db, u"SELECT RACECD, count(*) AS Rcnt FROM W_DEN2 GROUP BY RACECD ORDER BY RACECD"_s)
    {
    }

    db::Statement myPoint, indexRate, kisyuPoint;
    db::Statement races, writeOddsRank, writePattern, allRaces;
    // What the lookups found, kept for the run: the ranking never writes the tables they read.
    std::map<std::pair<int, QString>, int> myPoints;
    std::map<std::tuple<QString, int, int>, double> indexRates;
    std::map<std::pair<QString, QString>, int> kisyuPoints;
};

// The statements of the run in progress, so the three lookups reuse them.
Statements* g_run = nullptr;

template <typename F>
auto withStatements(F f)
{
    if (g_run)
        return f(*g_run);
    Statements own(*gDb);
    return f(own);
}

} // namespace

int OddsPattern(double favouriteOdds)
{
    if (favouriteOdds < 3)
        return 1;
    if (favouriteOdds < 3.6)
        return 3;
    return 4;
}

QString OddsPatternMeaning(int pattern)
{
    switch (pattern) {
    case 1:
        return u"1番人気の予想単勝が3.0倍未満（本命がしっかり）"_s;
    case 3:
        return u"1番人気の予想単勝が3.0〜3.5倍（やや混戦）"_s;
    case 4:
        return u"1番人気の予想単勝が3.6倍以上（混戦、荒れやすい）"_s;
    case 0:
        return u"予想オッズのないレース（新馬戦など）"_s;
    default:
        return {};
    }
}

QString OddsPatternLegend()
{
    return u"オッズパターン（予想オッズの1番人気から）\nパターン1: "_s + OddsPatternMeaning(1) + u"\nパターン3: "_s
         + OddsPatternMeaning(3) + u"\nパターン4: "_s + OddsPatternMeaning(4) + u"\nパターンなし: "_s
         + OddsPatternMeaning(0);
}

int GetMyPoint(int kind, const QString& code)
{
    return withStatements([&](Statements& s) {
        const auto key = std::make_pair(kind, code);
        if (auto it = s.myPoints.find(key); it != s.myPoints.end())
            return it->second;
        db::Snapshot row = s.myPoint.fetch({kind, code});
        return s.myPoints[key] = row.eof() ? 0 : int(FigureValue(row.field(0)));
    });
}

double GetIndexRate(const QString& kind, int pattern, int rank, double value)
{
    if (value == 0)
        return 0;
    return withStatements([&](Statements& s) {
        const auto key = std::make_tuple(kind, pattern, rank);
        if (auto it = s.indexRates.find(key); it != s.indexRates.end())
            return it->second;
        db::Snapshot rows = s.indexRate.fetch({kind, pattern, rank});
        double rate = 0;
        for (; !rows.eof(); rows.moveNext())
            rate = FigureValue(rows.field(0));
        return s.indexRates[key] = rate;
    });
}

int GetKisyuPoint(const QString& venue, const QString& jockeyCode)
{
    return withStatements([&](Statements& s) {
        const auto key = std::make_pair(venue, jockeyCode);
        if (auto it = s.kisyuPoints.find(key); it != s.kisyuPoints.end())
            return it->second;
        db::Snapshot row = s.kisyuPoint.fetch({venue, jockeyCode});
        return s.kisyuPoints[key] = row.eof() ? -1 : int(std::floor(FigureValue(row.field(0)) / 10000.0));
    });
}

namespace {

// A value's order as SQLite's ORDER BY has it: Null first, then numbers by value, then text by
// its UTF-8 bytes (the binary collation), then blobs.
int storageClass(const QVariant& v)
{
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::QString:
        return 2;
    case QMetaType::QByteArray:
        return 3;
    default:
        return 1;
    }
}

int compareValues(const QVariant& a, const QVariant& b)
{
    const int ca = storageClass(a);
    const int cb = storageClass(b);
    if (ca != cb)
        return ca < cb ? -1 : 1;
    switch (ca) {
    case 1: {
        if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double) {
            const qlonglong x = a.toLongLong();
            const qlonglong y = b.toLongLong();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case 2: {
        // UTF-8's byte order is the order of the code points: UTF-16 units compare the same way
        // except that surrogates (the code points above U+FFFF) come after U+E000 to U+FFFF.
        const QString x = a.toString();
        const QString y = b.toString();
        const auto rankOf = [](char16_t u) { return u < 0xD800 ? u : u >= 0xE000 ? u - 0x800 : u + 0x2000; };
        const qsizetype n = std::min(x.size(), y.size());
        const char16_t* p = reinterpret_cast<const char16_t*>(x.constData());
        const char16_t* q = reinterpret_cast<const char16_t*>(y.constData());
        for (qsizetype i = 0; i < n; ++i) {
            if (p[i] != q[i])
                return rankOf(p[i]) < rankOf(q[i]) ? -1 : 1;
        }
        return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
    }
    case 3: {
        const QByteArray x = a.toByteArray();
        const QByteArray y = b.toByteArray();
        const int c = std::memcmp(x.constData(), y.constData(), std::size_t(std::min(x.size(), y.size())));
        return c != 0 ? (c < 0 ? -1 : 1) : x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
    }
    default:
        return 0;
    }
}

// The columns a run writes to W_DEN2, in the order of the one update per runner at its end.
enum Written {
    RatingRank, RatingRate, JockeyFigure, Point1, Point2, Point3, Point4, JockeyRank, Popularity, Pattern,
    PopularityRate, Base, Total, Pick, PickRank, WrittenCount
};
const char16_t* const kWrittenColumns[WrittenCount] = {
    u"RT順位", u"RT率", u"騎手万指数", u"加算1", u"加算2", u"加算3", u"加算4", u"騎手万指数no", u"人気順位",
    u"oddsptn", u"人気率", u"基準指数", u"総合率", u"WP", u"WP順位",
};

// A runner as the view Q_DEN2 shows it, with what the run has written to it so far: the passes
// read their inputs from here, as they once read them back from the store.
struct Runner
{
    std::vector<QVariant> row;                 // Q_DEN2's columns
    std::array<QVariant, WrittenCount> written; // null: not written by this run
};

// Q_DEN2's columns by index, found once.
struct ViewColumns
{
    void find(const db::Snapshot& rows)
    {
        if (found)
            return;
        const auto at = [&](const char16_t* name) {
            const int i = int(rows.columns().indexOf(QString::fromUtf16(name)));
            if (i < 0)
                throw db::Error(u"Q_DEN2 に列「"_s + QString::fromUtf16(name) + u"」がありません"_s);
            return i;
        };
        racecd = at(u"RACECD");
        ymd = at(u"ymd");
        rno = at(u"rno");
        umaban = at(u"umaban");
        umacd = at(u"UMACD");
        rating = at(u"RATING");
        odds = at(u"odds");
        basyo = at(u"basyo");
        jockey = at(u"BKISYCD");
        trainer = at(u"BKYUSCD");
        sire = at(u"SYUBOCD");
        for (int w = 0; w < WrittenCount; ++w) {
            const int i = int(rows.columns().indexOf(QString::fromUtf16(kWrittenColumns[w])));
            inView[std::size_t(w)] = i;
        }
        found = true;
    }
    bool found = false;
    int racecd = -1, ymd = -1, rno = -1, umaban = -1, umacd = -1;
    int rating = -1, odds = -1, basyo = -1, jockey = -1, trainer = -1, sire = -1;
    std::array<int, WrittenCount> inView{}; // -1 for a written column the view does not show
};

// The runners of a race, read once from Q_DEN2 in the order the store returns them; every
// ordering of the passes is a stable sort of this order, which is how the store orders rows
// whose sort keys are equal.
struct Race
{
    std::vector<Runner> runners;
};

class RankingRun
{
public:
    // Every runner of the view is read once, in the order the store scans it (W_DEN2's rows in
    // their order, each with the odds rows it joins in the odds index's order): the selections
    // by race and by date, venue and race number are taken from these rows in memory.
    explicit RankingRun(db::Database& db)
    {
        db::Snapshot rows = db::Statement(db, u"SELECT * FROM Q_DEN2"_s).fetch();
        m_columns.find(rows);
        m_columnsList = rows.columns();
        m_all.reserve(rows.recordCount());
        for (; !rows.eof(); rows.moveNext()) {
            std::vector<QVariant> row;
            row.reserve(std::size_t(rows.columns().size()));
            for (int i = 0; i < rows.columns().size(); ++i)
                row.push_back(rows.field(i));
            m_all.push_back(std::move(row));
        }
    }

    // "WHERE RACECD = ?": the store finds them through W_DEN2's unique index on RACECD and UMACD,
    // so they come by horse code (a runner joining several odds rows keeps their order).
    Race& race(const QVariant& raceCode)
    {
        const QString key = raceCode.toString();
        auto it = m_races.find(key);
        if (it != m_races.end())
            return it->second;
        Race& race = m_races[key];
        m_order.push_back(key);
        if (raceCode.isNull())
            return race; // "= Null" selects nothing
        for (const std::vector<QVariant>& row : m_all) {
            if (compareValues(row[std::size_t(m_columns.racecd)], raceCode) == 0)
                race.runners.push_back(Runner{row, {}});
        }
        std::stable_sort(race.runners.begin(), race.runners.end(), [&](const Runner& a, const Runner& b) {
            return compareValues(a.row[std::size_t(m_columns.umacd)], b.row[std::size_t(m_columns.umacd)]) < 0;
        });
        return race;
    }

    // "WHERE ymd = ? AND basyo = ? AND rno = ? ORDER BY odds, RATING DESC", over the scan order.
    std::vector<const std::vector<QVariant>*> popularity(const QVariant& ymd, const QVariant& venue,
                                                         const QVariant& rno) const
    {
        std::vector<const std::vector<QVariant>*> rows;
        if (ymd.isNull() || venue.isNull() || rno.isNull())
            return rows;
        const ViewColumns& c = m_columns;
        for (const std::vector<QVariant>& row : m_all) {
            if (compareValues(row[std::size_t(c.ymd)], ymd) == 0 && compareValues(row[std::size_t(c.basyo)], venue) == 0
                && compareValues(row[std::size_t(c.rno)], rno) == 0)
                rows.push_back(&row);
        }
        std::stable_sort(rows.begin(), rows.end(), [&](const auto* a, const auto* b) {
            if (const int r = compareValues((*a)[std::size_t(c.odds)], (*b)[std::size_t(c.odds)]))
                return r < 0;
            return compareValues((*a)[std::size_t(c.rating)], (*b)[std::size_t(c.rating)]) > 0;
        });
        return rows;
    }

    const ViewColumns& columns() const { return m_columns; }

    // A column's value as a pass reads it: what this run wrote, else the stored value.
    QVariant value(const Runner& r, int column) const { return r.row[std::size_t(column)]; }
    QVariant current(const Runner& r, Written w) const
    {
        if (!r.written[std::size_t(w)].isNull())
            return r.written[std::size_t(w)];
        const int i = m_columns.inView[std::size_t(w)];
        return i >= 0 ? r.row[std::size_t(i)] : QVariant();
    }
    // The inputs of the figures, by the view's column names.
    RunnerInputs inputs(const Runner& r) const
    {
        return RunnerInputsFrom([&](const QString& name) {
            for (int w = 0; w < WrittenCount; ++w)
                if (name == QStringView(kWrittenColumns[w]))
                    return current(r, Written(w));
            const int i = int(m_columnsList.indexOf(name));
            return i >= 0 ? r.row[std::size_t(i)] : QVariant();
        });
    }
    // What "UPDATE W_DEN2 SET ... WHERE RACECD = race AND umaban = n" did: every runner of the
    // race with that horse number takes the values.
    template <typename F>
    void write(Race& race, const QVariant& umaban, F set)
    {
        for (Runner& r : race.runners)
            if (compareValues(r.row[std::size_t(m_columns.umaban)], umaban) == 0)
                set(r);
    }

    // Every runner once: the columns this run wrote, the others as they are.
    void store(db::Database& db)
    {
        QString sets;
        for (int w = 0; w < WrittenCount; ++w) {
            const QString c = u'"' + QString::fromUtf16(kWrittenColumns[w]) + u'"';
            sets += (w ? u", "_s : u""_s) + c + u" = IFNULL(?, "_s + c + u')';
        }
        db::Statement update(db, u"UPDATE OR FAIL W_DEN2 SET "_s + sets + u" WHERE RACECD = ? AND UMACD = ?"_s);
        std::vector<QVariant> values(WrittenCount + 2);
        for (const QString& key : m_order) {
            for (const Runner& r : m_races[key].runners) {
                bool any = false;
                for (int w = 0; w < WrittenCount; ++w) {
                    values[std::size_t(w)] = r.written[std::size_t(w)];
                    any = any || !r.written[std::size_t(w)].isNull();
                }
                if (!any)
                    continue;
                values[WrittenCount] = key;
                values[WrittenCount + 1] = r.row[std::size_t(m_columns.umacd)];
                update.exec(values);
            }
        }
    }

private:
    std::vector<std::vector<QVariant>> m_all; // Q_DEN2 in scan order
    ViewColumns m_columns;
    QStringList m_columnsList;
    std::map<QString, Race> m_races;
    std::vector<QString> m_order;
};

// The runners in the order of a stable sort by `less`.
template <typename Less>
std::vector<Runner*> sorted(Race& race, Less less)
{
    std::vector<Runner*> order;
    for (Runner& r : race.runners)
        order.push_back(&r);
    std::stable_sort(order.begin(), order.end(), [&](const Runner* a, const Runner* b) { return less(*a, *b); });
    return order;
}

// Ratings by rating, then the higher odds; the passes over the rating take this order.
std::vector<Runner*> byRating(const RankingRun& run, Race& race)
{
    const ViewColumns& c = run.columns();
    return sorted(race, [&](const Runner& a, const Runner& b) {
        if (const int r = compareValues(run.value(a, c.rating), run.value(b, c.rating)))
            return r > 0;
        return compareValues(run.value(a, c.odds), run.value(b, c.odds)) > 0;
    });
}

// Rating pass: rank by rating; the jockey figure and the user's points.
void ratingPass(RankingRun& run, Race& race, int pattern, ImportProgress& progress)
{
    const ViewColumns& c = run.columns();
    int counter = 0;
    for (Runner* r : byRating(run, race)) {
        ++counter;
        const QVariant rating = run.value(*r, c.rating);
        if (IsBlankValue(rating))
            continue;
        const QString jockey = run.value(*r, c.jockey).toString();
        const int jockeyFigure = GetKisyuPoint(run.value(*r, c.basyo).toString(), jockey);
        int points[4] = {0, 0, 0, 0};
        if (gUseMyPoints) {
            points[0] = GetMyPoint(1, run.value(*r, c.umacd).toString());
            points[1] = GetMyPoint(2, jockey);
            points[2] = GetMyPoint(3, run.value(*r, c.trainer).toString());
            points[3] = GetMyPoint(4, run.value(*r, c.sire).toString());
        }
        const double rate = GetIndexRate(u"R"_s, pattern, counter, FigureValue(rating));
        run.write(race, run.value(*r, c.umaban), [&](Runner& w) {
            w.written[RatingRank] = counter;
            w.written[RatingRate] = rate;
            w.written[JockeyFigure] = jockeyFigure;
            for (int k = 0; k < 4; ++k)
                w.written[std::size_t(Point1 + k)] = points[k];
        });
        progress.processEvents();
    }
}

// Jockey pass: rank by jockey figure among the jockeys that have one.
void jockeyPass(RankingRun& run, Race& race, ImportProgress& progress)
{
    const ViewColumns& c = run.columns();
    const auto byJockey = sorted(race, [&](const Runner& a, const Runner& b) {
        if (const int r = compareValues(run.current(a, JockeyFigure), run.current(b, JockeyFigure)))
            return r > 0;
        return compareValues(run.value(a, c.odds), run.value(b, c.odds)) > 0;
    });
    int counter = 0;
    for (Runner* r : byJockey) {
        ++counter;
        const QVariant figure = run.current(*r, JockeyFigure);
        if (IsBlankValue(figure) || FigureValue(figure) == -1)
            continue;
        run.write(race, run.value(*r, c.umaban), [&](Runner& w) { w.written[JockeyRank] = counter; });
        progress.processEvents();
    }
}

// Popularity pass: rank by odds, equal odds by the higher rating (`popular`, the race's rows
// by date, venue and race number in that order). The odds rows take their rank and the race
// its pattern in the store at once.
void popularityPass(RankingRun& run, Statements& s, Race& race, const QVariant& raceCode,
                    const std::vector<const std::vector<QVariant>*>& popular, int pattern, ImportProgress& progress)
{
    const ViewColumns& c = run.columns();
    int rank = 0;
    for (const std::vector<QVariant>* row : popular) {
        ++rank;
        const auto field = [&](int column) { return (*row)[std::size_t(column)]; };
        const QVariant umaban = field(c.umaban);
        s.writeOddsRank.exec({rank, field(c.ymd), field(c.basyo), field(c.rno), umaban});
        const double rate = GetIndexRate(u"N"_s, pattern, rank, FigureValue(field(c.odds)));
        run.write(race, umaban, [&](Runner& w) {
            w.written[Popularity] = rank;
            w.written[Pattern] = pattern;
            w.written[PopularityRate] = rate;
        });
        if (rank == 1)
            s.writePattern.exec({pattern, raceCode});
        progress.processEvents();
    }
}

// Index pass: the base index and the total, from what the passes above wrote.
void indexPass(RankingRun& run, Race& race, ImportProgress& progress)
{
    const ViewColumns& c = run.columns();
    for (Runner* r : byRating(run, race)) {
        if (IsBlankValue(run.value(*r, c.rating)))
            continue;
        const IndexParts index = ComputeIndex(run.inputs(*r));
        run.write(race, run.value(*r, c.umaban), [&](Runner& w) {
            w.written[Base] = index.base;
            w.written[Total] = index.total;
        });
        progress.processEvents();
    }
}

// Pick pass: every runner's pick value, in the order of the values written so far.
void pickPass(RankingRun& run, Race& race, ImportProgress& progress)
{
    const ViewColumns& c = run.columns();
    const auto byPick = sorted(race, [&](const Runner& a, const Runner& b) {
        if (const int r = compareValues(run.current(a, Pick), run.current(b, Pick)))
            return r < 0;
        return compareValues(run.current(a, RatingRank), run.current(b, RatingRank)) < 0;
    });
    for (Runner* r : byPick) {
        const PickParts pick = ComputePick(run.inputs(*r));
        run.write(race, run.value(*r, c.umaban), [&](Runner& w) { w.written[Pick] = pick.pick; });
        progress.processEvents();
    }
}

// Pick rank pass: the ranks are taken over the race's rows themselves, each runner once.
void pickRankPass(RankingRun& run, Race& race, ImportProgress& progress)
{
    const ViewColumns& c = run.columns();
    std::vector<Runner*> originals;
    for (Runner& r : race.runners) {
        if (!originals.empty() && compareValues(run.value(*originals.back(), c.umacd), run.value(r, c.umacd)) == 0)
            continue;
        originals.push_back(&r);
    }
    std::vector<Runner*> byPickDesc = originals;
    std::stable_sort(byPickDesc.begin(), byPickDesc.end(), [&](const Runner* a, const Runner* b) {
        if (const int r = compareValues(run.current(*a, Pick), run.current(*b, Pick)))
            return r > 0;
        return compareValues(run.current(*a, RatingRank), run.current(*b, RatingRank)) < 0;
    });
    int counter = 0;
    for (Runner* r : byPickDesc) {
        ++counter;
        run.write(race, run.value(*r, c.umaban), [&](Runner& w) { w.written[PickRank] = counter; });
        progress.processEvents();
    }
}

} // namespace

void BuildRanking(ImportProgress& progress)
{
    db::Database& db = *gDb;
    Statements s(db);
    g_run = &s;
    struct Release
    {
        ~Release() { g_run = nullptr; }
    } release;
    // One transaction for the whole run. The runners are read once per race and the passes run
    // over them in memory, each pass seeing the figures of the passes before it as it would in
    // the store; every runner is written once at the end.
    db::Transaction tx(db);
    RankingRun run(db);

    progress.setStatus(u"ランキング作成中"_s);
    progress.setRange(0, 100);

    db::Snapshot races = s.races.fetch();
    for (int n = 1; !races.eof(); races.moveNext(), ++n) {
        const QVariant raceCode = races.field(u"RACECD"_s);
        progress.setValue(0);
        progress.setStatus(QString::number(n) + u"R目を作成中"_s);
        Race& race = run.race(raceCode);
        // The popularity order selects by date, venue and race number, as it always has.
        const auto popular = run.popularity(races.field(u"ymd"_s), races.field(u"basyo"_s), races.field(u"rno"_s));
        const int pattern =
            popular.empty() ? 0 : OddsPattern(FigureValue((*popular.front())[std::size_t(run.columns().odds)]));
        ratingPass(run, race, pattern, progress);
        jockeyPass(run, race, progress);
        popularityPass(run, s, race, raceCode, popular, pattern, progress);
        indexPass(run, race, progress);
    }

    // Pick values over every race of the day.
    for (db::Snapshot all = s.allRaces.fetch(); !all.eof(); all.moveNext()) {
        Race& race = run.race(all.field(u"RACECD"_s));
        pickPass(run, race, progress);
        pickRankPass(run, race, progress);
    }

    run.store(db);
    db.runAction(u"Q_新馬戦指数クリア"_s);
    tx.commit();
}

} // namespace rfpro
