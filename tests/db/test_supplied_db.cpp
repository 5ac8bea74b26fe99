// SPDX-License-Identifier: GPL-3.0-or-later
// The database that ships with the program: what every later reader relies on.

#include "db/database.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using rfpro::db::Database;

namespace {

class SuppliedDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(u"rfioPro.mdb"_s);
        // Both the folder and the copy must succeed before the database is opened. QFile::copy
        // does not overwrite an existing file, which is fine here because each test gets a fresh
        // temporary folder.
        ASSERT_TRUE(QFile::copy(QStringLiteral(RFPRO_SUPPLIED_DB), path));
        m_db = Database::open(path, u"tavira3"_s);
    }
    // m_dir is declared before m_db, so it is destroyed after it: the database closes before the
    // folder holding its file is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};

// One expected unique index: the table, the index name as the importers look it up, and its key
// columns in order.
struct IndexCase
{
    const char16_t* table;
    const char16_t* index;
    QStringList keys;
};

TEST_F(SuppliedDbTest, ImportersFindTheirUniqueIndexesWithKeysInOrder)
{
    const IndexCase cases[] = {
        {u"T_kaisaiti", u"PrimaryKey", {u"kaisaiti"_s}},
        {u"T_kaisaibiM", u"PrimaryKey", {u"seq"_s}},
        {u"W_DEN1", u"PKEY", {u"RACECD"_s}},
        {u"W_DEN2", u"PKEY", {u"RACECD"_s, u"UMACD"_s}},
        {u"W_UMA", u"PKEY", {u"UMACD"_s}},
        {u"W_SEI2", u"PKEY", {u"RACECD"_s, u"UMACD"_s}},
        {u"K_odds", u"PKey", {u"ymd"_s, u"basyo"_s, u"rno"_s, u"umaban"_s, u"kaisu"_s}},
        {u"K_oddsUmaYoso", u"PKEY", {u"ymd"_s, u"basyo"_s, u"rno"_s, u"umaban1"_s, u"umaban2"_s, u"kaisu"_s}},
    };
    // EXPECT is used rather than ASSERT so every table is checked, and the streamed table name
    // shows which case failed.
    for (const IndexCase& c : cases) {
        rfpro::db::Table table(*m_db, QString::fromUtf16(c.table), QString::fromUtf16(c.index));
        EXPECT_EQ(table.keyColumns(), c.keys) << QString::fromUtf16(c.table).toStdString();
    }
}

TEST_F(SuppliedDbTest, ViewsShowWhatTheRankingHasJustWritten)
{
    // One race, one runner and one odds row share a race code so the views can join them. 総合率 and
    // 加算１ are written afterwards, as the ranking would write them.
    m_db->execute(u"INSERT INTO W_DEN1(RACECD, basyo, JYOKEN1) VALUES('050200010111', '中山', '00500')"_s);
    m_db->execute(u"INSERT INTO W_DEN2(RACECD, UMACD, umaban) VALUES('050200010111', '0000001', 3)"_s);
    m_db->execute(u"INSERT INTO K_odds(ymd, basyo, rno, umaban, kaisu, odds, RACECD) "
                  "VALUES('20020105', '中山', 11, 3, 0, 4.5, '050200010111')"_s);
    m_db->execute(u"UPDATE W_DEN2 SET 総合率 = 812.5, 加算１ = 2 WHERE UMACD = '0000001'"_s);

    // Q_DEN2 is queried by day, venue and race number rather than by race code. It must show the
    // odds from K_odds for the runner.
    auto den2 = m_db->snapshot(u"SELECT * FROM Q_DEN2 WHERE ymd = ? AND basyo = ? AND rno = ?"_s,
                               {u"20020105"_s, u"中山"_s, 11});
    ASSERT_EQ(den2.recordCount(), 1u);
    EXPECT_DOUBLE_EQ(den2.field(u"odds"_s).toDouble(), 4.5);
    EXPECT_EQ(den2.field(u"加算１"_s).toInt(), 2);

    auto card = m_db->snapshot(u"SELECT * FROM Q_出馬表 WHERE RACECD = ? ORDER BY 総合率 DESC, umaban"_s,
                               {u"050200010111"_s});
    ASSERT_EQ(card.recordCount(), 1u);
    EXPECT_DOUBLE_EQ(card.field(u"総合率"_s).toDouble(), 812.5);
    // Only the presence of the fname column is checked, not its value.
    EXPECT_TRUE(card.hasColumn(u"fname"_s));
}

TEST_F(SuppliedDbTest, DebutRaceActionClearsOnlyDebutRaceFigures)
{
    // The two races differ only in JYOKEN1. Ordering by RACECD puts A00000000001's runner first,
    // and the action must zero its figures while the second runner keeps 900.
    m_db->execute(u"INSERT INTO W_DEN1(RACECD, JYOKEN1) VALUES('A00000000001', '00001')"_s);
    m_db->execute(u"INSERT INTO W_DEN1(RACECD, JYOKEN1) VALUES('A00000000002', '00500')"_s);
    m_db->execute(u"INSERT INTO W_DEN2(RACECD, UMACD, umaban, 総合率, 基準指数) VALUES('A00000000001', 'H1', 1, 900, 400)"_s);
    m_db->execute(u"INSERT INTO W_DEN2(RACECD, UMACD, umaban, 総合率, 基準指数) VALUES('A00000000002', 'H2', 1, 900, 400)"_s);
    m_db->runAction(u"Q_新馬戦指数クリア"_s);
    auto rows = m_db->snapshot(u"SELECT 総合率, 基準指数 FROM W_DEN2 ORDER BY RACECD"_s);
    EXPECT_EQ(rows.field(0).toDouble(), 0.0);
    EXPECT_EQ(rows.field(1).toDouble(), 0.0);
    rows.moveNext();
    EXPECT_EQ(rows.field(0).toDouble(), 900.0);
}

TEST_F(SuppliedDbTest, ReferenceContentAndDefaults)
{
    // 108 rows is 2 kinds × 3 patterns × 18 ranks, and the loops below check 18 rows for each kind
    // and pattern pair.
    EXPECT_EQ(m_db->snapshot(u"SELECT * FROM T_指数"_s).recordCount(), 108u);
    for (const QString& kind : {u"R"_s, u"N"_s}) {
        for (int pattern : {1, 3, 4}) {
            auto rows = m_db->snapshot(u"SELECT 率 FROM T_指数 WHERE 識別 = ? AND oddsptn = ? ORDER BY 順位"_s,
                                       {kind, pattern});
            EXPECT_EQ(rows.recordCount(), 18u);
        }
    }
    // The square brackets quote the table name. At least one row must ship with 無視 = 0 and 区分 = 2.
    EXPECT_GT(m_db->snapshot(u"SELECT * FROM [S1_騎手sub] WHERE 無視 = 0 AND 区分 = 2"_s).recordCount(), 0u);

    // Each form and grid pair must have exactly one spread25 row, with a col37 column and a
    // positive loopcol.
    const std::pair<const char16_t*, const char16_t*> grids[] = {
        {u"DataSiji_frm", u"Spread1"}, {u"UMADTL_frm", u"Spread1"}, {u"UMADTL_frm", u"Spread2"},
        {u"UMADTL_frm", u"vaSpread2"}, {u"MAIN_FRM", u"Spread3V2"}};
    for (const auto& [form, grid] : grids) {
        auto row = m_db->snapshot(u"SELECT * FROM spread25 WHERE fname = ? AND sname = ?"_s,
                                  {QString::fromUtf16(form), QString::fromUtf16(grid)});
        ASSERT_EQ(row.recordCount(), 1u) << QString::fromUtf16(grid).toStdString();
        EXPECT_TRUE(row.hasColumn(u"col37"_s));
        EXPECT_GT(row.field(u"loopcol"_s).toDouble(), 0);
    }

    // Only the key is inserted, so the other columns take their defaults: SPSISU0 must come back
    // as the integer 0, not null.
    m_db->execute(u"INSERT INTO W_UMA(UMACD) VALUES('0000001')"_s);
    auto horse = m_db->snapshot(u"SELECT SPSISU0, ROTE FROM W_UMA"_s);
    EXPECT_EQ(horse.field(u"SPSISU0"_s), QVariant(qlonglong(0)));
}

} // namespace
