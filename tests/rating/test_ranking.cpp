// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/store.h"
#include "rating/ranking.h"
#include "support/appfolder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// One runner as addRace writes it. rating is the stored text, padded the way the tests write it ("
// 90"), so that blank text can be tried too. front, stalk and margin go to the horse row.
struct Runner
{
    int umaban;
    QString rating;
    double odds;
    QString jockey = u"J0001"_s;
    int front = 0;  // TNIGE
    int stalk = 0;  // TSENKO
    int margin = 0; // 前走タイム差
};

class RankingTest : public ::testing::Test
{
protected:
    // Copies the supplied database into the test folder, opens the global database and turns user
    // points off. Then it replaces the jockey table: the stored figure is the column over 10000,
    // cut to an integer, so 2500000 gives 250 and 429999 gives 42. J0003's row has 無視 = 1.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.supplyDatabase(QStringLiteral(RFPRO_SUPPLIED_DB)));
        rfpro::OpenDb();
        rfpro::gUseMyPoints = false;
        // Jockey figures at 中山: J0001 250 (capped at 100 in the index), J0002 42; J0003 has none.
        db().execute(u"DELETE FROM [S1_騎手sub]"_s);
        db().execute(u"INSERT INTO [S1_騎手sub](無視, 区分, 場所, BKISYCD, 万馬券３連複) VALUES "
                     "(0, 2, '中山', 'J0001', 2500000), (0, 2, '中山', 'J0002', 429999), (1, 2, '中山', 'J0003', 990000)"_s);
    }
    // Drops the global database so that the next SetUp opens a fresh copy.
    void TearDown() override { rfpro::gDb.reset(); }

    rfpro::db::Database& db() { return *rfpro::gDb; }

    // A race at 中山 on 2002-01-05 with its runners, their horses and predicted odds.
    void addRace(int rno, const std::vector<Runner>& runners, const QString& cls = u"00500"_s)
    {
        // Race code: a fixed prefix plus the two-digit race number, so race 7 is 052002010107.
        const QString code = u"0520020101"_s + QString::number(rno).rightJustified(2, u'0');
        db().execute(u"INSERT INTO W_DEN1(RACECD, basyo, JYOKEN1) VALUES(?, '中山', ?)"_s, {code, cls});
        for (const Runner& r : runners) {
            // Horse code: the race code's last four digits plus the three-digit horse number, so
            // race 8 runner 1 is 0108001. Other tests build these codes by hand.
            const QString horse = code.right(4) + QString::number(r.umaban).rightJustified(3, u'0');
            db().execute(u"INSERT INTO W_DEN2(RACECD, UMACD, umaban, RATING, BKISYCD, BKYUSCD) VALUES(?, ?, ?, ?, ?, 'T01')"_s,
                         {code, horse, r.umaban, r.rating, r.jockey});
            db().execute(u"INSERT INTO W_UMA(UMACD, SYUBOCD, TNIGE, TSENKO, 前走タイム差) VALUES(?, 'S01', ?, ?, ?)"_s,
                         {horse, r.front, r.stalk, r.margin});
            // kaisu 0 on every odds row; odds are the only per-runner value that varies here.
            db().execute(u"INSERT INTO K_odds(RACECD, ymd, basyo, rno, umaban, kaisu, odds) "
                         "VALUES(?, '20020105', '中山', ?, ?, 0, ?)"_s,
                         {code, rno, r.umaban, r.odds});
        }
    }
    QVariant figure(int rno, int umaban, const QString& column)
    {
        const QString code = u"0520020101"_s + QString::number(rno).rightJustified(2, u'0');
        // Reads any column of the runner's W_DEN2 row, where BuildRanking writes its figures.
        return db().snapshot(u"SELECT * FROM W_DEN2 WHERE RACECD = ? AND umaban = ?"_s, {code, umaban}).field(column);
    }
    double rate(const QString& kind, int pattern, int rank)
    {
        auto r = db().snapshot(u"SELECT 率 FROM T_指数 WHERE 識別 = ? AND oddsptn = ? AND 順位 = ?"_s, {kind, pattern, rank});
        // Gives 0 when T_指数 has no row, so a missing rate compares as 0 rather than failing.
        return r.eof() ? 0 : r.field(0).toDouble();
    }

    rfpro::test::AppFolder m_folder;
};

TEST(OddsPattern, Thresholds)
{
    // Below 3.0 gives pattern 1, 3.0 to 3.5 gives 3, and 3.6 and above give 4; none of these odds
    // yields pattern 2.
    EXPECT_EQ(rfpro::OddsPattern(2.9), 1);
    EXPECT_EQ(rfpro::OddsPattern(3.0), 3);
    EXPECT_EQ(rfpro::OddsPattern(3.5), 3);
    EXPECT_EQ(rfpro::OddsPattern(3.6), 4); // odds are held as decimals: exactly 3.6 is not below it
    EXPECT_EQ(rfpro::OddsPattern(3.7), 4);
}

TEST_F(RankingTest, EachRaceGetsThePatternOfItsFavouriteAndUsesItForItsRates)
{
    addRace(1, {{1, u" 90"_s, 2.9}, {2, u" 80"_s, 5.0}});
    addRace(2, {{1, u" 90"_s, 3.0}, {2, u" 80"_s, 5.0}});
    addRace(3, {{1, u" 90"_s, 3.6}, {2, u" 80"_s, 5.0}});
    rfpro::BuildRanking();
    auto patterns = db().snapshot(u"SELECT パターン FROM W_DEN1 ORDER BY RACECD"_s);
    // Races come back in code order 1, 2, 3 with favourite odds 2.9, 3.0 and 3.6, hence patterns
    // 1, 3 and 4.
    for (int expected : {1, 3, 4}) {
        EXPECT_EQ(patterns.field(0).toInt(), expected);
        patterns.moveNext();
    }
    // Every runner takes its race's pattern, not its own: runner 2 at 5.0 still gets 1. The rates
    // are then looked up in T_指数 by that pattern and rank, kind R for RT率 and N for 人気率.
    EXPECT_EQ(figure(1, 2, u"oddsptn"_s).toInt(), 1);
    EXPECT_NEAR(figure(1, 1, u"RT率"_s).toDouble(), rate(u"R"_s, 1, 1), 1e-6);
    EXPECT_NEAR(figure(3, 2, u"RT率"_s).toDouble(), rate(u"R"_s, 4, 2), 1e-6);
    EXPECT_NEAR(figure(3, 2, u"人気率"_s).toDouble(), rate(u"N"_s, 4, 2), 1e-6);
}

TEST_F(RankingTest, RanksJockeyFiguresAndTheBaseIndex)
{
    addRace(11, {
                    // favourite: 100 + bonus 15 + jockey 250 capped to 100 - 3 + 250 = 462
                    {1, u"100"_s, 2.5, u"J0001"_s, 1, 5, 3},
                    // equal odds with runner 3, higher rating: popularity 2, odds not below 8: 95 + 42 = 137
                    {2, u" 95"_s, 9.0, u"J0002"_s, 0, 7, 0},
                    // jockey without a row (-1); popularity 3 with odds 9.0: no bonus; 70 - 1 = 69
                    {3, u" 70"_s, 9.0, u"J0009"_s},
                    // blank rating: ranked by popularity only
                    {4, u"   "_s, 30.0, u"J0003"_s},
                });
    rfpro::BuildRanking();

    EXPECT_EQ(figure(11, 1, u"RT順位"_s).toInt(), 1);
    EXPECT_EQ(figure(11, 3, u"RT順位"_s).toInt(), 3);
    EXPECT_EQ(figure(11, 4, u"RT順位"_s).toInt(), 0);
    EXPECT_EQ(figure(11, 4, u"人気順位"_s).toInt(), 4);
    // Runners 2 and 3 share odds 9.0; the higher rating takes popularity 2. The rank is also
    // written back to K_odds.jyuni.
    EXPECT_EQ(figure(11, 2, u"人気順位"_s).toInt(), 2);
    EXPECT_EQ(figure(11, 3, u"人気順位"_s).toInt(), 3);
    // The query has no race filter, so it relies on this test having only one race.
    EXPECT_EQ(db().snapshot(u"SELECT jyuni FROM K_odds WHERE umaban = 2"_s).field(0).toInt(), 2);

    // The stored jockey figure stays uncapped at 250; the cap to 100 applies only inside the base
    // index. A jockey with no usable row gets -1 and rank 0.
    EXPECT_EQ(figure(11, 1, u"騎手万指数"_s).toInt(), 250);
    EXPECT_EQ(figure(11, 2, u"騎手万指数"_s).toInt(), 42);
    EXPECT_EQ(figure(11, 3, u"騎手万指数"_s).toInt(), -1);
    EXPECT_EQ(figure(11, 1, u"騎手万指数no"_s).toInt(), 1);
    EXPECT_EQ(figure(11, 2, u"騎手万指数no"_s).toInt(), 2);
    EXPECT_EQ(figure(11, 3, u"騎手万指数no"_s).toInt(), 0);

    EXPECT_NEAR(figure(11, 1, u"基準指数"_s).toDouble(), 46.2, 1e-9);
    EXPECT_NEAR(figure(11, 2, u"基準指数"_s).toDouble(), 13.7, 1e-9);
    EXPECT_NEAR(figure(11, 3, u"基準指数"_s).toDouble(), 6.9, 1e-9);
    // The blank-rated runner gets no base index but still takes popularity rank 4.
    EXPECT_DOUBLE_EQ(figure(11, 4, u"基準指数"_s).toDouble(), 0);
    EXPECT_NEAR(figure(11, 1, u"総合率"_s).toDouble(), 46.2, 1e-9);
}

TEST_F(RankingTest, FavouriteBonusesAndLowRatingRanks)
{
    // Nine runners so that rating ranks reach 9; odds make runner 9 the third favourite.
    std::vector<Runner> runners;
    for (int i = 1; i <= 9; ++i)
        runners.push_back({i, QString::number(100 - i).rightJustified(3, u' '), 20.0 + i, u"J0009"_s});
    runners[0].odds = 7.9; // first favourite, odds below 8: +25
    runners[1].odds = 8.0; // second favourite at 8: nothing
    runners[8].odds = 7.0; // the best odds but rating rank 9... becomes the favourite
    addRace(5, runners);
    rfpro::BuildRanking();
    // runner 9: popularity 1 at 7.0 (+250), rating rank 9 (-200, +10): 91 - 1 + 60 = 150
    EXPECT_EQ(figure(5, 9, u"人気順位"_s).toInt(), 1);
    // 91 - 1 + 250 - 200 + 10 = 150, stored over 10 as 15.0.
    EXPECT_NEAR(figure(5, 9, u"基準指数"_s).toDouble(), 15.0, 1e-9);
    // runner 1: popularity 2 at 7.9 (+200): 99 - 1 + 200 = 298
    EXPECT_NEAR(figure(5, 1, u"基準指数"_s).toDouble(), 29.8, 1e-9);
    // runner 2: popularity 3 at 8.0: no bonus: 98 - 1 = 97
    EXPECT_NEAR(figure(5, 2, u"基準指数"_s).toDouble(), 9.7, 1e-9);
    // runner 8: rating rank 8 (+10): 92 - 1 + 10 = 101
    EXPECT_NEAR(figure(5, 8, u"基準指数"_s).toDouble(), 10.1, 1e-9);
}

TEST_F(RankingTest, ThirdFavouriteWithRatingRankNine)
{
    std::vector<Runner> runners;
    for (int i = 1; i <= 9; ++i)
        runners.push_back({i, QString::number(100 - i).rightJustified(3, u' '), 20.0 + i, u"J0009"_s});
    runners[0].odds = 2.0;
    runners[1].odds = 3.0;
    runners[8].odds = 5.0; // third favourite, rating rank 9: +20 -20 +1
    addRace(6, runners);
    rfpro::BuildRanking();
    EXPECT_EQ(figure(6, 9, u"人気順位"_s).toInt(), 3);
    // Third favourite: +200 for popularity, -200 and +10 for rating rank 9, so 91 - 1 + 10 = 100,
    // or 10.0.
    EXPECT_NEAR(figure(6, 9, u"基準指数"_s).toDouble(), (91 - 1 + 200 - 200 + 10) / 10.0, 1e-9);
}

TEST_F(RankingTest, PickValuesAndTheirRanks)
{
    addRace(7, {
                   {1, u"100"_s, 2.0},    // popularity 1: 2000 + 100
                   {2, u" 90"_s, 3.0},    // popularity 2: 2000 + 90
                   {3, u" 80"_s, 50.0},   // rating rank 3: 1000 + 80
                   {4, u" 70"_s, 9999.9}, // rating rank 4 at very high odds: 500 + 70 + 9999.9
                   {5, u" 60"_s, 10.5},   // rating rank 5: 500 + 60 + 10.5 = 570.5, halves to even
                   {6, u" 50"_s, 20.0},   // 500 + 50 + 20
                   {7, u" 40"_s, 30.0},   // 500 + 40 + 30
                   {8, u" 30"_s, 12.0},   // rating rank 8: 30 - 12
               });
    rfpro::BuildRanking();
    // Picks are stored as integers: runner 4's 10569.9 becomes 10570, runners 5 to 7 each give
    // 570, and runner 8 gives 30 - 12 = 18.
    const int expected[] = {2100, 2090, 1080, 10570, 570, 570, 570, 18};
    for (int u = 1; u <= 8; ++u)
        EXPECT_EQ(figure(7, u, u"WP"_s).toInt(), expected[u - 1]) << u;
    // Ranks go by pick, highest first, so the very high odds of runner 4 put it first.
    EXPECT_EQ(figure(7, 4, u"WP順位"_s).toInt(), 1);
    EXPECT_EQ(figure(7, 1, u"WP順位"_s).toInt(), 2);
    // equal pick values rank by the better rating rank
    EXPECT_EQ(figure(7, 5, u"WP順位"_s).toInt(), 5);
    EXPECT_EQ(figure(7, 7, u"WP順位"_s).toInt(), 7);
    EXPECT_EQ(figure(7, 8, u"WP順位"_s).toInt(), 8);
}

TEST_F(RankingTest, UserPointsOnAndOffAndASecondRunGivesTheSameFigures)
{
    addRace(8, {{1, u" 90"_s, 2.0}, {2, u" 80"_s, 6.0}});
    const QString horse = u"0108001"_s;
    // MY_data points keyed by 区分: 1 for the horse code, 2 for the jockey and 4 for the sire 'S01'
    // that addRace gives every horse. Their sum, 5 - 3 + 2 = 4, is added to the total.
    db().execute(u"INSERT INTO MY_data(区分, CODE, ポイント) VALUES(1, ?, 5), (2, 'J0001', -3), (4, 'S01', 2)"_s, {horse});
    rfpro::gUseMyPoints = true;
    rfpro::BuildRanking();
    EXPECT_EQ(figure(8, 1, u"加算1"_s).toInt(), 5);
    EXPECT_EQ(figure(8, 1, u"加算2"_s).toInt(), -3);
    EXPECT_EQ(figure(8, 1, u"加算4"_s).toInt(), 2);
    const double base = figure(8, 1, u"基準指数"_s).toDouble();
    EXPECT_NEAR(figure(8, 1, u"総合率"_s).toDouble(), base + 4, 1e-9);

    auto all = [&] { return db().snapshot(u"SELECT * FROM W_DEN2 ORDER BY RACECD, umaban"_s); };
    auto before = all();
    rfpro::BuildRanking();
    auto after = all();
    // A second BuildRanking must leave every column of every runner unchanged, so points and ranks
    // are not added twice.
    for (; !before.eof(); before.moveNext(), after.moveNext())
        for (const QString& c : before.columns())
            EXPECT_EQ(before.field(c), after.field(c)) << c.toStdString();

    rfpro::gUseMyPoints = false;
    rfpro::BuildRanking();
    // With user points off, every addition column is reset to 0 and the total falls back to the
    // base.
    for (const char16_t* c : {u"加算1", u"加算2", u"加算3", u"加算4"})
        EXPECT_EQ(figure(8, 1, QString::fromUtf16(c)).toInt(), 0);
    EXPECT_NEAR(figure(8, 1, u"総合率"_s).toDouble(), base, 1e-9);
}

TEST_F(RankingTest, DebutRacesAreClearedAndEmptyValuesStopNothing)
{
    addRace(1, {{1, u" 90"_s, 2.0}, {2, u" 80"_s, 6.0}}, u"00001"_s);
    addRace(2, {{1, u" 90"_s, 2.0}, {2, u" 80"_s, 6.0}});
    // A runner whose horse is missing (Null running styles and margin) and one without odds.
    db().execute(u"DELETE FROM W_UMA WHERE UMACD = '0202001'"_s);
    db().execute(u"INSERT INTO W_DEN2(RACECD, UMACD, umaban, RATING, BKISYCD) VALUES('052002010102', 'X', 9, ' 99', 'J0002')"_s);
    rfpro::BuildRanking();
    // Class 00001 clears the race's figures, so its total is 0 while the ordinary race beside it
    // is ranked.
    EXPECT_DOUBLE_EQ(figure(1, 1, u"総合率"_s).toDouble(), 0);
    EXPECT_GT(figure(2, 1, u"総合率"_s).toDouble(), 0);
    // With no horse row, no running-style bonus or margin is added: rating 90, jockey 250 capped
    // at 100, and 250 as the favourite.
    EXPECT_NEAR(figure(2, 1, u"基準指数"_s).toDouble(), (90 + 100 + 250) / 10.0, 1e-9);
    EXPECT_EQ(figure(2, 9, u"人気順位"_s).toInt(), 0);
    // Without odds, runner 9 gets no popularity rank and no popularity bonus: only rating 99 and
    // J0002's 42.
    EXPECT_NEAR(figure(2, 9, u"基準指数"_s).toDouble(), (99 + 42) / 10.0, 1e-9);
}

} // namespace
