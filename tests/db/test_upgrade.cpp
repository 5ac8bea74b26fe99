// SPDX-License-Identifier: GPL-3.0-or-later
// Stored layout versions: a user's older database is upgraded in place and keeps its data; a
// failed upgrade or a database newer than the program leaves the file as it was.

#include "core/appstate.h"
#include "core/settings.h"
#include "db/database.h"
#include "db/mainschema.h"
#include "db/store.h"
#include "db/upgrade.h"
#include "support/appfolder.h"
#include "support/filemode.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using rfpro::db::Database;
using rfpro::db::Error;
using rfpro::db::SchemaHistory;

namespace {

const QString kPassword = u"tavira3"_s;

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QStringList columnsOf(Database& db, const QString& table)
{
    QStringList names;
    for (auto rows = db.snapshot(u"PRAGMA table_info(\""_s + table + u"\")"_s); !rows.eof(); rows.moveNext())
        names << rows.field(u"name"_s).toString();
    return names;
}

class UpgradeTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    void TearDown() override { rfpro::gDb.reset(); }

    QString dbPath() const { return rfpro::gAppPath + u"rfioPro.mdb"_s; }
    QString backupPath(int version) const { return dbPath() + u".bak-"_s + QString::number(version); }

    rfpro::test::AppFolder m_folder;
};

// A database of the program's first stored version: the user's marks and a past day's race.
void makeVersionOne(const QString& path)
{
    auto db = Database::create(path, kPassword);
    db->execScript(uR"(
CREATE TABLE "MY_data"("区分" INTEGER NOT NULL DEFAULT 0, "CODE" TEXT, "名称" TEXT, "ポイント" INTEGER NOT NULL DEFAULT 0);
INSERT INTO "MY_data" VALUES (1, '2001100001', 'サンプルホース', 3), (2, '01001', '騎手Ａ', -2);
CREATE TABLE "W_DEN1"("RACECD" TEXT NOT NULL, "RNAME" TEXT);
INSERT INTO "W_DEN1" VALUES ('050200010111', 'サンプルステークス');
PRAGMA user_version = 1;
)"_s);
}

// Version 2 gives every mark a note, version 3 keeps each day's races in a history table.
const QString kAddNote = uR"(ALTER TABLE "MY_data" ADD COLUMN "メモ" TEXT NOT NULL DEFAULT '')"_s;
const QString kAddHistory = uR"(
CREATE TABLE "H_races"("RACECD" TEXT NOT NULL, "RNAME" TEXT);
INSERT INTO "H_races" SELECT "RACECD", "RNAME" FROM "W_DEN1";
)"_s;
const QString kBrokenStep = uR"(
CREATE TABLE "H_races"("RACECD" TEXT NOT NULL, "RNAME" TEXT);
INSERT INTO "H_races" SELECT "RACECD", "RNAME" FROM "no_such_table";
)"_s;

void expectUserDataKept(Database& db)
{
    auto marks = db.snapshot(u"SELECT 区分, CODE, 名称, ポイント FROM MY_data ORDER BY 区分"_s);
    ASSERT_EQ(marks.recordCount(), 2u);
    EXPECT_EQ(marks.field(u"名称"_s).toString(), u"サンプルホース"_s);
    EXPECT_EQ(marks.field(u"ポイント"_s).toInt(), 3);
    marks.moveNext();
    EXPECT_EQ(marks.field(u"ポイント"_s).toInt(), -2);
    EXPECT_EQ(db.snapshot(u"SELECT RNAME FROM W_DEN1"_s).field(0).toString(), u"サンプルステークス"_s);
}

TEST_F(UpgradeTest, OlderDatabaseIsUpgradedInPlaceAfterABackupAndKeepsTheUsersData)
{
    makeVersionOne(dbPath());
    const SchemaHistory history{{QString(), kAddNote, kAddHistory}};
    {
        auto db = rfpro::db::OpenUpToDate(dbPath(), kPassword, history);
        EXPECT_EQ(rfpro::db::StoredVersion(*db), 3);
        expectUserDataKept(*db);
        EXPECT_TRUE(columnsOf(*db, u"MY_data"_s).contains(u"メモ"_s));
        EXPECT_EQ(db->snapshot(u"SELECT RNAME FROM H_races"_s).field(0).toString(), u"サンプルステークス"_s);
    }

    // The copy is the file as it was before, for the user's eyes only.
    ASSERT_TRUE(QFileInfo::exists(backupPath(1)));
    EXPECT_EQ(rfpro::test::FileMode(backupPath(1)), 0600u);
    {
        auto old = Database::open(backupPath(1), kPassword);
        EXPECT_EQ(rfpro::db::StoredVersion(*old), 1);
        expectUserDataKept(*old);
        EXPECT_FALSE(columnsOf(*old, u"MY_data"_s).contains(u"メモ"_s));
    }

    // Opening the current version again neither upgrades nor copies.
    ASSERT_TRUE(QFile::remove(backupPath(1)));
    const QByteArray before = fileHash(dbPath());
    rfpro::db::OpenUpToDate(dbPath(), kPassword, history);
    EXPECT_EQ(fileHash(dbPath()), before);
    EXPECT_EQ(QDir(rfpro::gAppPath).entryList(QDir::Files), QStringList{u"rfioPro.mdb"_s});
}

struct RefusalCase
{
    const char* what;
    int stored;              // the file's version
    std::vector<QString> steps;
    bool blockBackup;        // a folder stands where the backup copy must go
    const char16_t* message; // part of the message
    bool backupWritten;
};

// A database the program cannot bring up to date is left exactly as it was, and the message
// names the file and says so.
TEST_F(UpgradeTest, RefusedOrFailedUpgradesLeaveTheDatabaseAsItWas)
{
    const RefusalCase cases[] = {
        {"a later step fails: the earlier steps are undone too", 1, {QString(), kAddNote, kBrokenStep}, false,
         u"元のまま", true},
        {"the backup copy cannot be written", 1, {QString(), kAddNote}, true, u"変更していません", false},
        {"newer than the program", 4, {QString(), kAddNote}, false, u"新しい版（版 4、このプログラムは版 2まで）",
         false},
        {"a version no program wrote", -1, {QString(), kAddNote}, false, u"知らない版", false},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(dbPath());
        QDir(backupPath(c.stored)).removeRecursively();
        QFile::remove(backupPath(c.stored));
        makeVersionOne(dbPath());
        if (c.stored != 1)
            Database::open(dbPath(), kPassword)->execScript(u"PRAGMA user_version = "_s + QString::number(c.stored));
        if (c.blockBackup) {
            ASSERT_TRUE(QDir().mkpath(backupPath(c.stored)));
        }
        const bool untouchedBytes = !c.backupWritten;
        const QByteArray before = fileHash(dbPath());

        try {
            rfpro::db::OpenUpToDate(dbPath(), kPassword, SchemaHistory{c.steps});
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(dbPath())) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf16(c.message))) << e.message().toStdString();
        }

        auto db = Database::open(dbPath(), kPassword);
        EXPECT_EQ(rfpro::db::StoredVersion(*db), c.stored);
        expectUserDataKept(*db);
        EXPECT_FALSE(columnsOf(*db, u"MY_data"_s).contains(u"メモ"_s));
        EXPECT_FALSE(db->hasObject(u"H_races"_s));
        if (untouchedBytes) { // refused before any write; a rolled-back file is equal in content only
            EXPECT_EQ(fileHash(dbPath()), before);
        }
        EXPECT_EQ(QFileInfo(backupPath(c.stored)).isFile(), c.backupWritten);
        EXPECT_FALSE(QFileInfo::exists(dbPath() + u"-journal"_s));
    }
}

// The program's own database: a file from before the version was stored is stamped on the first
// open, the user's marks and imported days kept, and the supplied database needs no upgrade.
TEST_F(UpgradeTest, WorkingDatabaseFromBeforeStoredVersionsOpensWithItsMarks)
{
    ASSERT_TRUE(m_folder.supplyDatabase(QStringLiteral(RFPRO_SUPPLIED_DB)));
    {
        auto supplied = Database::open(dbPath(), rfpro::DatabasePassword());
        EXPECT_EQ(rfpro::db::StoredVersion(*supplied), rfpro::MainDatabaseSchema().current());
        supplied->execScript(uR"(
INSERT INTO "MY_data"("区分", "CODE", "名称", "ランク", "ポイント") VALUES (1, '2001100001', 'サンプルホース', 1, 5);
INSERT INTO "W_DEN1"("RACECD", "basyo") VALUES ('050200010111', '中山');
PRAGMA user_version = 0;
)"_s);
    }
    rfpro::OpenDb();
    EXPECT_EQ(rfpro::db::StoredVersion(*rfpro::gDb), rfpro::MainDatabaseSchema().current());
    EXPECT_EQ(rfpro::gDb->snapshot(u"SELECT ポイント FROM MY_data WHERE CODE = '2001100001'"_s).field(0).toInt(), 5);
    EXPECT_EQ(rfpro::gDb->snapshot(u"SELECT basyo FROM W_DEN1"_s).field(0).toString(), u"中山"_s);
    EXPECT_TRUE(QFileInfo(backupPath(0)).isFile());

    // A newer database stops the program's open with the file named and nothing held open.
    rfpro::gDb->execScript(u"PRAGMA user_version = 99"_s);
    try {
        rfpro::OpenDb();
        FAIL() << "opened a newer database";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(u"新しい版"_s)) << e.message().toStdString();
    }
    EXPECT_FALSE(rfpro::gDb);
}

} // namespace
