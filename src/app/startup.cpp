#include "app/startup.h"

#include "core/appstate.h"
#include "core/files.h"
#include "core/messages.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

using namespace Qt::StringLiterals;

namespace rfpro {

QString UserDataHome()
{
    // Relative values are invalid by the XDG rules and must be ignored.
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return QDir::homePath() + u"/.local/share"_s;
}

AppFolders LocateFolders(const QString& programFolder, const QString& appDirOption, const QString& dataHome)
{
    AppFolders folders;
    const QString program = withTrailingSeparator(programFolder);
    folders.installed = !QFileInfo(program + QString::fromUtf16(kDatabaseFile)).isFile();
    if (folders.installed) {
        // The path from the installed program to its read-only parts, fixed by the install rules.
        folders.share = withTrailingSeparator(QDir::cleanPath(program + QStringLiteral(RFPRO_SHARE_FROM_PROGRAM)));
        folders.app = withTrailingSeparator(dataHome + u"/rfpro"_s);
    } else {
        folders.share = program;
        folders.app = program;
    }
    if (!appDirOption.isEmpty())
        folders.app = withTrailingSeparator(QDir(appDirOption).absolutePath());
    return folders;
}

AppFolders UseFolders(const QString& appDirOption)
{
    const AppFolders folders = LocateFolders(QCoreApplication::applicationDirPath(), appDirOption, UserDataHome());
    gAppPath = folders.app;
    gSharePath = folders.share;
    return folders;
}

bool SupplyApplicationFolder(const AppFolders& folders, QString* error)
{
    if (!folders.installed)
        return true;
    if (!MakePrivatePath(folders.app)) {
        if (error)
            *error = u"フォルダ「"_s + QDir::toNativeSeparators(folders.app) + u"」を作成できません。"_s;
        return false;
    }
    const QString database = folders.app + QString::fromUtf16(kDatabaseFile);
    if (QFileInfo::exists(database))
        return true;
    QString why;
    if (!CopyFilePrivately(folders.share + QString::fromUtf16(kDatabaseFile), database, &why)) {
        if (error)
            *error = u"データベース「"_s + database + u"」を用意できません。"_s + why + u"。"_s;
        return false;
    }
    return true;
}

bool CreateDataFolders(QString* error)
{
    for (const char16_t* name : {kArchiveFolder, kWorkFolder}) {
        const QString path = gAppPath + QString::fromUtf16(name);
        if (!QDir().mkpath(path)) {
            if (error)
                *error = u"フォルダ「"_s + QDir::toNativeSeparators(path) + u"」を作成できません。"_s;
            return false;
        }
    }
    return true;
}

InstanceLock::InstanceLock(const QString& appPath)
{
    const QByteArray hash = QCryptographicHash::hash(appPath.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    m_lock = std::make_unique<QLockFile>(QDir::temp().filePath(u"rfpro-"_s + QString::fromLatin1(hash) + u".lock"_s));
    // Never time out a lock whose owner still runs; a dead owner's lock is removed by tryLock.
    m_lock->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::tryLock()
{
    return m_lock->tryLock(0);
}

std::optional<int> StartInstance(const QString& appDirOption, std::unique_ptr<InstanceLock>& lock)
{
    const AppFolders folders = LocateFolders(QCoreApplication::applicationDirPath(), appDirOption, UserDataHome());
    lock = std::make_unique<InstanceLock>(folders.app);
    if (!lock->tryLock()) {
        ShowMessage(u"ルフェリオProは複数起動できません"_s, u"禁止"_s);
        return 1;
    }
    gAppPath = folders.app;
    gSharePath = folders.share;
    QString error;
    if (!SupplyApplicationFolder(folders, &error) || !CreateDataFolders(&error)) {
        ShowMessage(error, u"エラー"_s, MsgIcon::Critical);
        return 1;
    }
    return std::nullopt;
}

} // namespace rfpro
