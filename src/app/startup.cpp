#include "app/startup.h"

#include "core/appstate.h"
#include "core/messages.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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
    m_path = QDir::temp().filePath(u"rfpro-"_s + QString::fromLatin1(hash) + u".lock"_s);
}

InstanceLock::~InstanceLock()
{
    // Closing releases the lock. The file stays: removing it could pull it from under a copy
    // that has just opened it, and two copies would then lock two different files.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool InstanceLock::tryLock()
{
    if (m_fd >= 0)
        return true;
    // What the file holds does not matter (older versions wrote their process id into it).
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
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
