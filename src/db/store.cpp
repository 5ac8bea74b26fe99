// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/store.h"

#include "core/appstate.h"
#include "core/settings.h"
#include "db/mainschema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


using namespace Qt::StringLiterals;

namespace rfpro {

QString gDbPath;
std::unique_ptr<db::Database> gDb;

void OpenDb()
{
    gDbPath = gAppPath + QString::fromUtf16(kDatabaseFile);
    gDb.reset();
    // The history's file name beside it, spelt here as the history subsystem sits above this one.
    const QString history = gAppPath + u"rfioHistory.mdb"_s;
    if (db::SameFile(gDbPath, history)) {
        throw db::Error(u"データベース「"_s + gDbPath + u"」は成績・収支のファイル「"_s + history
                        + u"」と同じファイルです（リンク）。開かずに、何も書き込んでいません。別のファイルにしてください。"_s);
    }
    gDb = db::OpenUpToDate(gDbPath, DatabasePassword(), MainDatabaseSchema());
}

void CompactDb()
{
    const QString dbPath = gAppPath + QString::fromUtf16(kDatabaseFile);
    const QString tmpPath = gAppPath + QString::fromUtf16(kCompactFile);
    const QString failed = u"データベースの最適化に失敗しました。元のデータベース（"_s + dbPath
        + u"）はそのままです。\n"_s;

    // Earlier versions compacted through a copy of that name; one an interrupted run left is
    // of no use any more.
    if (QFileInfo(tmpPath).isFile())
        QFile::remove(tmpPath);

    try {
        if (!gDb)
            OpenDb();
        // VACUUM rebuilds every table and index into fresh pages on the open connection, so
        // the key derived when it was opened serves again: no second key derivation and no
        // reopen. It writes through the rollback journal, so a failure or a kill at any moment
        // leaves the old database, which the next open restores from the journal if need be.
        gDb->execScript(u"VACUUM"_s);
    } catch (const db::Error& e) {
        try {
            if (!gDb)
                OpenDb();
        } catch (const db::Error&) {
            // The message below already tells the user that the import cannot go on.
        }
        throw db::Error(failed + e.message());
    }
}

} // namespace rfpro
