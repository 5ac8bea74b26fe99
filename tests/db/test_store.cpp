// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/appstate.h"
#include "core/settings.h"
#include "db/database.h"
#include "db/mainschema.h"
#include "db/store.h"
#include "support/appfolder.h"
#include "support/filemode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using rfpro::db::Database;
using rfpro::db::Error;

namespace {

// The password that every database in these tests is created and opened with.
const QString kPassword = u"tavira3"_s;

// A small table shaped like the importers' tables: a two-column unique index named
// in the store's convention, a numeric column with a default and a nullable text.
const QString kSchema = uR"(
CREATE TABLE "W_TEST"("RACECD" TEXT NOT NULL, "UMACD" TEXT NOT NULL, "KBAMEI" TEXT,
                      "加算1" INTEGER NOT NULL DEFAULT 0, "odds" REAL NOT NULL DEFAULT 0);
CREATE UNIQUE INDEX "W_TEST_PKEY" ON "W_TEST"("RACECD", "UMACD");
CREATE TABLE "stored_actions"("name" TEXT NOT NULL, "seq" INTEGER NOT NULL, "statement" TEXT NOT NULL,
                              PRIMARY KEY("name", "seq"));
INSERT INTO "stored_actions" VALUES ('Q_clear', 1, 'UPDATE "W_TEST" SET "加算1" = 0');
INSERT INTO "stored_actions" VALUES ('Q_clear', 2, 'DELETE FROM "W_TEST" WHERE "KBAMEI" IS NULL');
)"_s;

class StoreTest : public ::testing::Test
{
protected:
    // Each test starts from a fresh database at the main path, holding the schema and its stored
    // actions.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        auto db = Database::create(dbPath(), kPassword);
        db->execScript(kSchema);
        // Stamped like the supplied database, so opening it needs no upgrade.
        db->execScript(u"PRAGMA user_version = "_s + QString::number(rfpro::MainDatabaseSchema().current()));
    }
    // Drops the shared connection so that a test which opened it does not carry it into the next.
    void TearDown() override { rfpro::gDb.reset(); }

    // The path the opening functions use, as the check on gDbPath in the password test shows.
    QString dbPath() const { return rfpro::gAppPath + u"rfioPro.mdb"_s; }
    // A scratch name beside the database; the compaction test plants a file here and expects it
    // gone afterwards.
    QString tmpPath() const { return rfpro::gAppPath + u"rfioTMP.mdb"_s; }

    rfpro::test::AppFolder m_folder;
};

TEST_F(StoreTest, AddedRowIsFoundBySeekAndEditedByKey)
{
    auto db = Database::open(dbPath(), kPassword);
    // The short index name is matched to W_TEST_PKEY, the table name and the name joined by an
    // underscore.
    rfpro::db::Table table(*db, u"W_TEST"_s, u"pkey"_s); // index names match without regard to case
    // Key columns come back in index order, which is the order in which seek takes its values.
    EXPECT_EQ(table.keyColumns(), (QStringList{u"RACECD"_s, u"UMACD"_s}));

    EXPECT_FALSE(table.seek({u"050200010111"_s, u"1234567"_s}));
    table.addNew();
    table.set(u"RACECD"_s, u"050200010111"_s);
    table.set(u"UMACD"_s, u"1234567"_s);
    table.set(u"KBAMEI"_s, u"ル'フェリオ"_s);
    // The column is declared with an ASCII digit. Naming it with the full-width digit is expected
    // to reach the same column, as the read further down shows.
    table.set(u"加算１"_s, 3);
    table.update();
    // A second row of the same key breaks the unique index.
    table.addNew();
    table.set(u"RACECD"_s, u"050200010111"_s);
    table.set(u"UMACD"_s, u"1234567"_s);
    // The rejected insert throws Error rather than replacing the first row.
    EXPECT_THROW(table.update(), Error);

    ASSERT_TRUE(table.seek({u"050200010111"_s, u"1234567"_s}));
    EXPECT_EQ(table.field(u"KBAMEI"_s).toString(), u"ル'フェリオ"_s);
    EXPECT_EQ(table.field(u"加算１"_s).toInt(), 3);
    EXPECT_FALSE(table.seek({u"050200010111"_s, u"7654321"_s}));
    // noMatch reports the outcome of the last seek.
    EXPECT_TRUE(table.noMatch());

    // Edit changes only the assigned column; an unassigned column keeps its default.
    ASSERT_TRUE(table.seek({u"050200010111"_s, u"1234567"_s}));
    table.edit();
    // Only odds is assigned, so KBAMEI keeps its text through the edit.
    table.set(u"odds"_s, 12.5);
    table.update();
    auto rows = db->snapshot(u"SELECT * FROM W_TEST"_s);
    ASSERT_EQ(rows.recordCount(), 1u);
    EXPECT_EQ(rows.field(u"KBAMEI"_s).toString(), u"ル'フェリオ"_s);
    // Field names are matched without regard to case, so ODDS reads the odds column.
    EXPECT_DOUBLE_EQ(rows.field(u"ODDS"_s).toDouble(), 12.5);

    // A seek needs one value per key column, so one value for two columns throws.
    EXPECT_THROW(table.seek({u"only one key"_s}), Error);
    table.addNew();
    // Assigning a column the table lacks throws instead of being ignored.
    EXPECT_THROW(table.set(u"no_such_column"_s, 1), Error);
}

TEST_F(StoreTest, SnapshotShowsNullAndDefaultsAndIsFixedWhenOpened)
{
    auto db = Database::open(dbPath(), kPassword);
    db->execute(u"INSERT INTO W_TEST(RACECD, UMACD) VALUES(?, ?)"_s, {u"A"_s, u"1"_s});
    db->execute(u"INSERT INTO W_TEST(RACECD, UMACD, KBAMEI) VALUES(?, ?, ?)"_s, {u"A"_s, u"2"_s, u""_s});

    auto rows = db->snapshot(u"SELECT * FROM W_TEST WHERE RACECD = ? ORDER BY UMACD"_s, {u"A"_s});
    // The rows are deleted after the snapshot is taken, yet it still holds both.
    db->execute(u"DELETE FROM W_TEST"_s);
    ASSERT_EQ(rows.recordCount(), 2u);
    EXPECT_TRUE(rows.isNull(u"KBAMEI"_s));
    // The omitted column reads as its default of 0.
    EXPECT_EQ(rows.field(u"加算1"_s).toInt(), 0);
    rows.moveNext();
    EXPECT_FALSE(rows.isNull(u"KBAMEI"_s)); // an empty text is not Null
    // The empty text comes back as an empty string.
    EXPECT_EQ(rows.field(u"KBAMEI"_s).toString(), QString());
    rows.moveNext();
    EXPECT_TRUE(rows.eof());
    // Once past the last row, reading a field throws.
    EXPECT_THROW(rows.field(u"KBAMEI"_s), Error);
}

TEST_F(StoreTest, ValuesAreBoundNotSpliced)
{
    auto db = Database::open(dbPath(), kPassword);
    // Text that would end the statement and delete the rows if it were pasted into the SQL.
    const QString hostile = u"x'); DELETE FROM W_TEST; --"_s;
    db->execute(u"INSERT INTO W_TEST(RACECD, UMACD, KBAMEI) VALUES(?, ?, ?)"_s, {u"A"_s, u"1"_s, hostile});
    db->execute(u"INSERT INTO W_TEST(RACECD, UMACD, KBAMEI) VALUES(?, ?, ?)"_s, {u"A"_s, u"2"_s, u"B"_s});
    // Exactly one row matches the text, so it was stored as a plain value.
    auto rows = db->snapshot(u"SELECT KBAMEI FROM W_TEST WHERE KBAMEI = ?"_s, {hostile});
    ASSERT_EQ(rows.recordCount(), 1u);
    // Both rows are still there, so the DELETE inside the text never ran.
    EXPECT_EQ(db->snapshot(u"SELECT * FROM W_TEST"_s).recordCount(), 2u);
}

TEST_F(StoreTest, NamedActionRunsItsStatementsInOrder)
{
    auto db = Database::open(dbPath(), kPassword);
    db->execute(u"INSERT INTO W_TEST(RACECD, UMACD, KBAMEI, 加算1) VALUES('A', '1', 'x', 5)"_s);
    db->execute(u"INSERT INTO W_TEST(RACECD, UMACD, 加算1) VALUES('A', '2', 5)"_s);
    // Step 1 sets 加算1 to 0 in both rows, and step 2 removes row 2, whose KBAMEI is NULL.
    db->runAction(u"Q_clear"_s);
    // Row 1 goes from 5 to 0 and then to 0 + 2 = 2; if the action had not run, it would read 7.
    db->execute(u"UPDATE W_TEST SET 加算１ = 加算１ + ? WHERE UMACD = '1'"_s, {2});
    auto rows = db->snapshot(u"SELECT * FROM W_TEST"_s);
    ASSERT_EQ(rows.recordCount(), 1u);
    EXPECT_EQ(rows.field(u"加算1"_s).toInt(), 2);
    // An action with no stored statements throws.
    EXPECT_THROW(db->runAction(u"Q_missing"_s), Error);
}

TEST_F(StoreTest, TransactionRollsBackUnlessCommitted)
{
    auto db = Database::open(dbPath(), kPassword);
    {
        rfpro::db::Transaction tx(*db);
        db->execute(u"INSERT INTO W_TEST(RACECD, UMACD) VALUES('A', '1')"_s);
    }
    EXPECT_EQ(db->snapshot(u"SELECT * FROM W_TEST"_s).recordCount(), 0u);
    {
        rfpro::db::Transaction tx(*db);
        db->execute(u"INSERT INTO W_TEST(RACECD, UMACD) VALUES('A', '1')"_s);
        // Committed before the scope ends, so the row stays.
        tx.commit();
    }
    EXPECT_EQ(db->snapshot(u"SELECT * FROM W_TEST"_s).recordCount(), 1u);
}

TEST_F(StoreTest, WrongPasswordOrMissingFileIsAClearError)
{
    try {
        Database::open(dbPath(), u"wrong"_s);
        FAIL() << "opened with a wrong password";
    } catch (const Error& e) {
        // The message names the file and mentions the password but never contains the password
        // itself.
        EXPECT_TRUE(e.message().contains(dbPath())) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"パスワード"_s));
        EXPECT_FALSE(e.message().contains(kPassword));
    }
    const QString missing = rfpro::gAppPath + u"none.mdb"_s;
    try {
        Database::open(missing, kPassword);
        FAIL() << "opened a missing file";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(missing));
    }
    // Opening a missing file fails without creating it.
    EXPECT_FALSE(QFile::exists(missing)); // never created by opening
    // Something that is there but is no file is not "missing".
    ASSERT_TRUE(QDir().mkpath(rfpro::gAppPath + u"folder.mdb"_s));
    for (const QString& path : QStringList{rfpro::gAppPath + u"folder.mdb"_s, u"/dev/null"_s}) {
        try {
            Database::open(path, kPassword);
            FAIL() << "opened " << path.toStdString();
        } catch (const Error& e) {
            // A folder and a device both get the same not-a-regular-file message, naming the path.
            EXPECT_EQ(e.message(), u"データベース「"_s + path + u"」は通常のファイルではありません（フォルダ、デバイスなど）。"_s);
        }
    }
}

TEST_F(StoreTest, OpenDbUsesThePasswordSetting)
{
    rfpro::OpenDb();
    EXPECT_EQ(rfpro::gDbPath, dbPath());
    // OpenDb reads the password from group DB, key Password, so this wrong value makes the next
    // open throw.
    rfpro::WriteSetting(u"DB"_s, u"Password"_s, u"other"_s);
    EXPECT_THROW(rfpro::OpenDb(), Error);
    // A failed open leaves no shared connection behind.
    EXPECT_FALSE(rfpro::gDb);
}

TEST_F(StoreTest, CompactionLeavesOneEncryptedDatabaseWithTheData)
{
    QFile leftover(tmpPath());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    // A stray scratch file that compaction must neither trip over nor leave behind.
    leftover.write("left over by an interrupted run of an earlier version");
    leftover.close();

    // Owner-only before compaction, so the check afterwards shows the mode is kept.
    ASSERT_TRUE(QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner));
    rfpro::OpenDb();
    rfpro::gDb->execute(u"INSERT INTO W_TEST(RACECD, UMACD, KBAMEI) VALUES('A', '1', '馬')"_s);
    // Pages freed by a day's worth of deleted rows are what compaction gives back.
    rfpro::gDb->execute(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                        "INSERT INTO W_TEST(RACECD, UMACD, KBAMEI) SELECT 'B', i, printf('%0500d', i) FROM n"_s);
    rfpro::gDb->execute(u"DELETE FROM W_TEST WHERE RACECD = 'B'"_s);
    const qint64 before = QFileInfo(dbPath()).size();
    rfpro::CompactDb();
    // 3000 rows of 500-character text, inserted and then deleted, leave freed pages; compaction
    // must shrink the file below a quarter of its size.
    EXPECT_LT(QFileInfo(dbPath()).size() * 4, before);
    ASSERT_TRUE(rfpro::gDb); // compacted in place, the connection and its key serve on
    EXPECT_EQ(rfpro::gDb->snapshot(u"SELECT count(*) FROM W_TEST"_s).field(0).toInt(), 1);
    EXPECT_EQ(rfpro::test::FileMode(dbPath()), 0600u); // still the user's alone

    const QStringList files = QDir(rfpro::gAppPath).entryList(QDir::Files);
    EXPECT_EQ(files, QStringList{u"rfioPro.mdb"_s});

    // The compacted file still refuses a wrong password, so it was not written out unencrypted.
    EXPECT_THROW(Database::open(dbPath(), u"wrong"_s), Error);
    // The schema version stamp is carried over, so opening the file needs no upgrade.
    EXPECT_EQ(Database::open(dbPath(), kPassword)->snapshot(u"PRAGMA user_version"_s).field(0).toInt(),
              rfpro::MainDatabaseSchema().current());
    rfpro::gDb.reset();
    // Reopening through OpenDb shows the one kept row after a fresh start.
    rfpro::OpenDb();
    auto rows = rfpro::gDb->snapshot(u"SELECT KBAMEI FROM W_TEST"_s);
    ASSERT_EQ(rows.recordCount(), 1u);
    EXPECT_EQ(rows.field(0).toString(), u"馬"_s);
    rfpro::gDb->runAction(u"Q_clear"_s); // stored actions and indexes come along
    rfpro::db::Table(*rfpro::gDb, u"W_TEST"_s, u"PKEY"_s);
}

TEST_F(StoreTest, FailedCompactionLeavesTheOriginalAndSaysSo)
{
    rfpro::OpenDb();
    rfpro::gDb->execute(u"INSERT INTO W_TEST(RACECD, UMACD) VALUES('A', '1')"_s);
    rfpro::gDb->execute(u"INSERT INTO W_TEST(RACECD, UMACD) VALUES('A', '2')"_s);
    rfpro::gDb->execute(u"DELETE FROM W_TEST WHERE UMACD = '2'"_s);
    {
        // Another reader in the middle of a read holds the file: compaction cannot replace its pages.
        auto reader = Database::open(dbPath(), kPassword);
        // A statement stepped once holds a read open on the file until it is destroyed at the end
        // of this scope.
        rfpro::db::Statement reading(*reader, u"SELECT * FROM W_TEST"_s);
        ASSERT_TRUE(reading.step());
        try {
            rfpro::CompactDb();
            FAIL() << "compaction reported success";
        } catch (const Error& e) {
            // Checks both the fixed opening text of the failure and the phrase saying the original
            // is left as it was.
            EXPECT_TRUE(e.message().startsWith(u"データベースの最適化に失敗しました。"_s)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(u"そのまま"_s)) << e.message().toStdString();
        }
        ASSERT_TRUE(rfpro::gDb);
        // The shared connection survives the failure and still sees the one remaining row.
        EXPECT_EQ(rfpro::gDb->snapshot(u"SELECT * FROM W_TEST"_s).recordCount(), 1u);
    }
    rfpro::gDb.reset();
    auto db = Database::open(dbPath(), kPassword);
    EXPECT_EQ(db->snapshot(u"SELECT * FROM W_TEST"_s).recordCount(), 1u);
    // After the failure, the original is the only file in the folder, and it keeps its data.
    EXPECT_EQ(QDir(rfpro::gAppPath).entryList(QDir::Files), QStringList{u"rfioPro.mdb"_s});
}

} // namespace
