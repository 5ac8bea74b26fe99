// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include "core/appstate.h"
#include "core/files.h"
#include "core/messages.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // The same path from the program to its read-only parts in the build tree and installed.
    folders.share = withTrailingSeparator(QDir::cleanPath(program + QStringLiteral(RFPRO_SHARE_FROM_PROGRAM)));
    folders.installed = !QFileInfo(program + QString::fromUtf16(kBuildTreeMarker)).isFile();
    if (folders.installed)
        folders.app = withTrailingSeparator(dataHome + u"/rfpro"_s);
    else
        folders.app = withTrailingSeparator(QDir::cleanPath(program + u"../app"_s));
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
    m_path = QDir::temp().filePath(u"rfpro-"_s + QString::fromLatin1(hash) + u".lock"_s);
}

InstanceLock::~InstanceLock()
{
    // The file goes while it is still locked; a copy that opened it meanwhile finds it gone
    // once it gets the lock, and starts over with a new file (see tryLock).
    if (m_fd >= 0) {
        ::unlink(QFile::encodeName(m_path).constData());
        ::close(m_fd);
    }
}

bool InstanceLock::tryLock()
{
    if (m_fd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(m_path);
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The file says who holds it, so a refused copy can tell the user which program to close.
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        // The lock counts only on the file that the name still stands for.
        struct stat held{};
        struct stat named{};
        if (::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino) {
            m_fd = fd;
            const QByteArray holder = QString(QString::number(::getpid()) + u'\n' + DescribeThisRun()).toUtf8();
            // A lock file that cannot be written still locks; the refusal is then less precise.
            if (::ftruncate(fd, 0) == 0) {
                const ssize_t written = ::pwrite(fd, holder.constData(), size_t(holder.size()), 0);
                Q_UNUSED(written)
            }
            return true;
        }
        ::close(fd);
    }
    return false;
}

QString InstanceLock::holder() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(4096));
}

QString DescribeThisRun()
{
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1 && !arguments[1].startsWith(u'-'))
        return u"rfpro "_s + arguments.mid(1).join(u' ');
    return u"ルフェリオPro の画面"_s;
}

QString InstanceRefusal(const QString& appFolder, const QString& holder)
{
    // The holder's file: its process id, then what it runs.
    const qsizetype newline = holder.indexOf(u'\n');
    const QString pid = holder.left(newline).trimmed();
    const QString run = newline < 0 ? QString() : holder.mid(newline + 1).trimmed();
    bool number = false;
    pid.toLongLong(&number);
    const QString who = run.isEmpty() || !number
                            ? u"別のルフェリオPro"_s
                            : u"「"_s + run + u"」（プロセス番号 "_s + pid + u"）"_s;
    return u"ルフェリオProは複数起動できません\n\nアプリケーションフォルダ「"_s + QDir::toNativeSeparators(appFolder)
         + u"」は、いま動いている"_s + who
         + u"が使っています。そちらを閉じる（コマンドなら終わるのを待つ）か、別のフォルダを --app-dir で指定してください。"_s;
}

std::optional<int> StartInstance(const QString& appDirOption, std::unique_ptr<InstanceLock>& lock)
{
    const AppFolders folders = LocateFolders(QCoreApplication::applicationDirPath(), appDirOption, UserDataHome());
    lock = std::make_unique<InstanceLock>(folders.app);
    if (!lock->tryLock()) {
        ShowMessage(InstanceRefusal(folders.app, lock->holder()), u"禁止"_s);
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
