// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/upgrade.h"

#include "core/files.h"

#include <QFile>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace rfpro::db {

namespace {

QString versionText(int version)
{
    return u"版 "_s + QString::number(version);
}

// Runs the steps from `from` to the current version and stores the new version, all or nothing.
// BEGIN IMMEDIATE takes the write lock at once, so a second process upgrading the same file
// waits and then sees the version this one stored.
void runSteps(Database& db, const SchemaHistory& history)
{
    db.execScript(u"BEGIN IMMEDIATE"_s);
    try {
        for (int version = StoredVersion(db); version < history.current(); ++version) {
            if (version < 0)
                throw Error(u"版 "_s + QString::number(version) + u" は読めません。"_s);
            db.execScript(history.steps[std::size_t(version)]);
        }
        db.execScript(u"PRAGMA user_version = "_s + QString::number(history.current()) + u"; COMMIT"_s);
    } catch (...) {
        try {
            db.execScript(u"ROLLBACK"_s);
        } catch (const Error&) {
            // A failed statement may have ended the transaction already; the first error is the one to tell.
        }
        throw;
    }
}

} // namespace

int StoredVersion(Database& db)
{
    return db.snapshot(u"PRAGMA user_version"_s).field(0).toInt();
}

QString UpgradeBackupPath(const QString& path, int version)
{
    return path + u".bak-"_s + QString::number(version);
}

bool SameFile(const QString& a, const QString& b)
{
    struct stat first{};
    struct stat second{};
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 || ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::unique_ptr<Database> OpenUpToDate(const QString& path, const QString& password, const SchemaHistory& history)
{
    auto db = Database::open(path, password);
    if (history.applicationId != 0) {
        const int id = db->snapshot(u"PRAGMA application_id"_s).field(0).toInt();
        if (id != 0 && id != history.applicationId) {
            const QString what = id == kDatabaseApplicationId ? u"作業用データベース（rfioPro.mdb）"_s
                               : id == kHistoryApplicationId  ? u"成績・収支のファイル（rfioHistory.mdb）"_s
                                                              : u"別の種類のファイル"_s;
            throw Error(u"「"_s + path + u"」は"_s + history.kind + u"ではなく、"_s + what
                        + u"です。開かずに、何も書き込んでいません。"_s);
        }
    }
    const int version = StoredVersion(*db);
    if (version == history.current())
        return db;
    if (version > history.current() || version < 0) {
        const QString which = version < 0
            ? QString(u"このプログラムの知らない版（"_s + QString::number(version) + u"）"_s)
            : QString(u"このプログラムより新しい版（"_s + versionText(version) + u"、このプログラムは"_s
                      + versionText(history.current()) + u"まで）"_s);
        throw Error(u"データベース「"_s + path + u"」は"_s + which
                    + u"のものなので開けません。新しいルフェリオProで開いてください。データベースは変更していません。"_s);
    }

    // The copy is taken with no connection open, so it is the file exactly as it was.
    db.reset();
    const QString backup = UpgradeBackupPath(path, version);
    const QString failed = u"データベース「"_s + path + u"」を"_s + versionText(version) + u"から"_s
        + versionText(history.current()) + u"に更新できません。"_s;
    QString why;
    if (!CopyFilePrivately(path, backup, &why))
        throw Error(failed + u"更新前の控え"_s + why + u"。データベースは変更していません。"_s);
    db = Database::open(path, password);
    try {
        runSteps(*db, history);
    } catch (const Error& e) {
        throw Error(failed + e.message() + u"\nデータベースは元のままです。更新前の控え「"_s + backup
                    + u"」もあります。"_s);
    }
    return db;
}

} // namespace rfpro::db
