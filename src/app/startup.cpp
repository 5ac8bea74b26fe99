#include "app/startup.h"

#include "app/appstate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFont>
#include <QLockFile>
#include <QMessageBox>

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

void InstallFontSubstitutions()
{
    QFont::insertSubstitutions(u"ＭＳ Ｐゴシック"_s, {u"IPAPGothic"_s, u"IPAGothic"_s});
    QFont::insertSubstitutions(u"ＭＳ ゴシック"_s, {u"IPAGothic"_s});
    QFont::insertSubstitutions(u"ＭＳ 明朝"_s, {u"IPAMincho"_s});
    QFont::insertSubstitutions(u"ＭＳ Ｐ明朝"_s, {u"IPAPMincho"_s, u"IPAMincho"_s});
}

MsgAnswer MessageBoxSink::show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons)
{
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    default: return MsgAnswer::Ok;
    }
}

} // namespace rfpro
