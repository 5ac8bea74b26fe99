#include "app/startup.h"

#include "core/appstate.h"
#include "core/messages.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>

using namespace Qt::StringLiterals;

namespace rfpro {

QString ApplicationFolder(const QString& programFolder, const QString& appDirOption)
{
    const QString folder = appDirOption.isEmpty() ? programFolder : QDir(appDirOption).absolutePath();
    return withTrailingSeparator(folder);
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
    const QString appPath = ApplicationFolder(QCoreApplication::applicationDirPath(), appDirOption);
    lock = std::make_unique<InstanceLock>(appPath);
    if (!lock->tryLock()) {
        ShowMessage(u"ルフェリオProは複数起動できません"_s, u"禁止"_s);
        return 1;
    }
    gAppPath = appPath;
    QString error;
    if (!CreateDataFolders(&error)) {
        ShowMessage(error, u"エラー"_s, MsgIcon::Critical);
        return 1;
    }
    return std::nullopt;
}

} // namespace rfpro
