#include "db/store.h"

#include "core/appstate.h"
#include "core/settings.h"
#include "db/mainschema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace rfpro {

QString gDbPath;
std::unique_ptr<db::Database> gDb;

namespace {

bool syncPath(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

void OpenDb()
{
    gDbPath = gAppPath + QString::fromUtf16(kDatabaseFile);
    gDb.reset();
    gDb = db::OpenUpToDate(gDbPath, DatabasePassword(), MainDatabaseSchema());
}

void CompactDb()
{
    const QString dbPath = gAppPath + QString::fromUtf16(kDatabaseFile);
    const QString tmpPath = gAppPath + QString::fromUtf16(kCompactFile);
    const QString failed = u"データベースの最適化に失敗しました。元のデータベース（"_s + dbPath
        + u"）はそのままです。\n"_s;

    if (QFileInfo::exists(tmpPath) && !QFile::remove(tmpPath))
        throw db::Error(failed + u"前回の一時ファイル「"_s + tmpPath + u"」を削除できません。"_s);

    auto giveUp = [&](const QString& why) {
        QFile::remove(tmpPath);
        try {
            if (!gDb)
                OpenDb();
        } catch (const db::Error&) {
            // The message below already tells the user that the import cannot go on.
        }
        throw db::Error(failed + why);
    };

    try {
        if (!gDb)
            OpenDb();
        const QString password = DatabasePassword();
        // Writing the copy through the open connection rebuilds every table and index
        // into fresh pages, which is what compaction is for.
        gDb->attachKeyed(tmpPath, u"rfpro_compact"_s, password);
        try {
            gDb->snapshot(u"SELECT sqlcipher_export('rfpro_compact')"_s);
            const QVariant version = gDb->snapshot(u"PRAGMA main.user_version"_s).field(0);
            gDb->execScript(u"PRAGMA rfpro_compact.user_version = "_s + QString::number(version.toLongLong()));
        } catch (...) {
            gDb->execScript(u"DETACH DATABASE rfpro_compact"_s);
            throw;
        }
        gDb->execScript(u"DETACH DATABASE rfpro_compact"_s);
    } catch (const db::Error& e) {
        giveUp(e.message());
    }

    gDb.reset();
    if (!syncPath(tmpPath))
        giveUp(u"一時ファイル「"_s + tmpPath + u"」を書き込めません（"_s + systemError() + u"）。"_s);
    // With every connection closed no rollback journal may remain; if one did, it would
    // belong to the old file and must not be applied to the new one.
    if (QFileInfo::exists(dbPath + u"-journal"_s) || QFileInfo::exists(dbPath + u"-wal"_s))
        giveUp(u"データベースの作業ファイルが残っています。"_s);
    // The copy is created with the default mode; the user's database keeps its own (600 when installed).
    QFile::setPermissions(tmpPath, QFile::permissions(dbPath));
    if (std::rename(QFile::encodeName(tmpPath).constData(), QFile::encodeName(dbPath).constData()) != 0)
        giveUp(u"一時ファイルを「"_s + dbPath + u"」に置き換えられません（"_s + systemError() + u"）。"_s);
    syncPath(QFileInfo(dbPath).absolutePath());
}

} // namespace rfpro
