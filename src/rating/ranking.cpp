#include "rating/ranking.h"

#include "db/store.h"
#include "rating/breakdown.h"

#include <cmath>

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
        , byRating(db, u"SELECT * FROM Q_DEN2 WHERE RACECD = ? ORDER BY RATING DESC, odds DESC"_s)
        , byJockey(db, u"SELECT * FROM Q_DEN2 WHERE RACECD = ? ORDER BY 騎手万指数 DESC, odds DESC"_s)
        , byOdds(db, u"SELECT * FROM Q_DEN2 WHERE ymd = ? AND basyo = ? AND rno = ? ORDER BY odds, RATING DESC"_s)
        , writeRating(db, u"UPDATE W_DEN2 SET RT順位 = ?, RT率 = ?, 騎手万指数 = ?, 加算１ = ?, 加算２ = ?, 加算３ = ?, "
                          "加算４ = ? WHERE RACECD = ? AND umaban = ?"_s)
        , writeJockeyRank(db, u"UPDATE W_DEN2 SET 騎手万指数no = ? WHERE RACECD = ? AND umaban = ?"_s)
        , writeOddsRank(db, u"UPDATE K_odds SET jyuni = ? WHERE ymd = ? AND basyo = ? AND rno = ? AND umaban = ?"_s)
        , writePopularity(db, u"UPDATE W_DEN2 SET 人気順位 = ?, oddsptn = ?, 人気率 = ? WHERE RACECD = ? AND umaban = ?"_s)
        , writePattern(db, u"UPDATE W_DEN1 SET パターン = ? WHERE RACECD = ?"_s)
        , writeIndex(db, u"UPDATE W_DEN2 SET 基準指数 = ?, 総合率 = ? WHERE RACECD = ? AND umaban = ?"_s)
        , allRaces(db, u"SELECT RACECD, count(*) AS Rcnt FROM W_DEN2 GROUP BY RACECD ORDER BY RACECD"_s)
        , byPick(db, u"SELECT * FROM Q_DEN2 WHERE RACECD = ? ORDER BY WP, RT順位"_s)
        , writePick(db, u"UPDATE W_DEN2 SET WP = ? WHERE RACECD = ? AND umaban = ?"_s)
        , byPickDesc(db, u"SELECT * FROM W_DEN2 WHERE RACECD = ? ORDER BY WP DESC, RT順位"_s)
        , writePickRank(db, u"UPDATE W_DEN2 SET WP順位 = ? WHERE RACECD = ? AND umaban = ?"_s)
    {
    }

    db::Statement myPoint, indexRate, kisyuPoint;
    db::Statement races, byRating, byJockey, byOdds;
    db::Statement writeRating, writeJockeyRank, writeOddsRank, writePopularity, writePattern, writeIndex;
    db::Statement allRaces, byPick, writePick, byPickDesc, writePickRank;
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

int GetMyPoint(int kind, const QString& code)
{
    return withStatements([&](Statements& s) {
        db::Snapshot row = s.myPoint.fetch({kind, code});
        return row.eof() ? 0 : int(FigureValue(row.field(0)));
    });
}

double GetIndexRate(const QString& kind, int pattern, int rank, double value)
{
    if (value == 0)
        return 0;
    return withStatements([&](Statements& s) {
        db::Snapshot rows = s.indexRate.fetch({kind, pattern, rank});
        double rate = 0;
        for (; !rows.eof(); rows.moveNext())
            rate = FigureValue(rows.field(0));
        return rate;
    });
}

int GetKisyuPoint(const QString& venue, const QString& jockeyCode)
{
    return withStatements([&](Statements& s) {
        db::Snapshot row = s.kisyuPoint.fetch({venue, jockeyCode});
        return row.eof() ? -1 : int(std::floor(FigureValue(row.field(0)) / 10000.0));
    });
}

void BuildRanking(ImportProgress& progress)
{
    db::Database& db = *gDb;
    Statements s(db);
    g_run = &s;
    struct Release
    {
        ~Release() { g_run = nullptr; }
    } release;
    // One transaction for the whole run: the same connection reads its own writes, so each
    // pass still sees the figures of the passes before it.
    db::Transaction tx(db);

    progress.setStatus(u"ランキング作成中"_s);
    progress.setRange(0, 100);

    db::Snapshot races = s.races.fetch();
    int n = 0;
    for (; !races.eof(); races.moveNext()) {
        ++n;
        const QVariant race = races.field(u"RACECD"_s);
        const QVariant ymd = races.field(u"ymd"_s);
        const QVariant venue = races.field(u"basyo"_s);
        const QVariant rno = races.field(u"rno"_s);
        progress.setValue(0);
        progress.setStatus(QString::number(n) + u"R目を作成中"_s);

        db::Snapshot popular = s.byOdds.fetch({ymd, venue, rno});
        const int pattern = popular.eof() ? 0 : OddsPattern(FigureValue(popular.field(u"odds"_s)));

        // Rating pass: rank by rating; the jockey figure and the user's points.
        db::Snapshot rated = s.byRating.fetch({race});
        for (int counter = 1; !rated.eof(); rated.moveNext(), ++counter) {
            if (IsBlankValue(rated.field(u"RATING"_s)))
                continue;
            const QString jockey = rated.field(u"BKISYCD"_s).toString();
            const int jockeyFigure = GetKisyuPoint(rated.field(u"basyo"_s).toString(), jockey);
            int points[4] = {0, 0, 0, 0};
            if (gUseMyPoints) {
                points[0] = GetMyPoint(1, rated.field(u"UMACD"_s).toString());
                points[1] = GetMyPoint(2, jockey);
                points[2] = GetMyPoint(3, rated.field(u"BKYUSCD"_s).toString());
                points[3] = GetMyPoint(4, rated.field(u"SYUBOCD"_s).toString());
            }
            const double rate = GetIndexRate(u"R"_s, pattern, counter, FigureValue(rated.field(u"RATING"_s)));
            s.writeRating.exec({counter, rate, jockeyFigure, points[0], points[1], points[2], points[3], race,
                                rated.field(u"umaban"_s)});
            progress.processEvents();
        }

        // Jockey pass: rank by jockey figure among the jockeys that have one.
        db::Snapshot jockeys = s.byJockey.fetch({race});
        for (int counter = 1; !jockeys.eof(); jockeys.moveNext(), ++counter) {
            const QVariant figure = jockeys.field(u"騎手万指数"_s);
            if (IsBlankValue(figure) || FigureValue(figure) == -1)
                continue;
            s.writeJockeyRank.exec({counter, race, jockeys.field(u"umaban"_s)});
            progress.processEvents();
        }

        // Popularity pass: rank by odds, equal odds by the higher rating.
        for (int counter = 1; !popular.eof(); popular.moveNext(), ++counter) {
            const QVariant umaban = popular.field(u"umaban"_s);
            s.writeOddsRank.exec({counter, popular.field(u"ymd"_s), popular.field(u"basyo"_s),
                                  popular.field(u"rno"_s), umaban});
            const double rate = GetIndexRate(u"N"_s, pattern, counter, FigureValue(popular.field(u"odds"_s)));
            s.writePopularity.exec({counter, pattern, rate, race, umaban});
            progress.processEvents();
            s.writePattern.exec({pattern, race});
            progress.processEvents();
        }

        // Index pass: the base index and the total, from what the passes above wrote.
        db::Snapshot runners = s.byRating.fetch({race});
        for (; !runners.eof(); runners.moveNext()) {
            if (IsBlankValue(runners.field(u"RATING"_s)))
                continue;
            const IndexParts index = ComputeIndex(RunnerInputsFrom([&](const QString& c) { return runners.field(c); }));
            s.writeIndex.exec({index.base, index.total, race, runners.field(u"umaban"_s)});
            progress.processEvents();
        }
    }

    // Pick values over every race of the day.
    db::Snapshot all = s.allRaces.fetch();
    for (; !all.eof(); all.moveNext()) {
        const QVariant race = all.field(u"RACECD"_s);
        db::Snapshot runners = s.byPick.fetch({race});
        for (; !runners.eof(); runners.moveNext()) {
            const PickParts pick = ComputePick(RunnerInputsFrom([&](const QString& c) { return runners.field(c); }));
            s.writePick.exec({pick.pick, race, runners.field(u"umaban"_s)});
            progress.processEvents();
        }
        db::Snapshot ranked = s.byPickDesc.fetch({race});
        for (int counter = 1; !ranked.eof(); ranked.moveNext(), ++counter) {
            s.writePickRank.exec({counter, race, ranked.field(u"umaban"_s)});
            progress.processEvents();
        }
    }

    db.runAction(u"Q_新馬戦指数クリア"_s);
    tx.commit();
}

} // namespace rfpro
