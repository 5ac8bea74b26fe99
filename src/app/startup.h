#pragma once

// Pieces of the start-up routine that the program's entry point runs in order.

#include "app/messages.h"

#include <QString>

#include <memory>

class QLockFile;

namespace rfpro {

// The application folder: the --app-dir option when given, the program's folder
// otherwise; always ending in the separator.
QString ApplicationFolder(const QString& programFolder, const QString& appDirOption);

// Creates "翠馬路データ" and "dat" under gAppPath when missing. Returns false and
// sets the message when one cannot be created.
bool CreateDataFolders(QString* error);

// Refuses a second running copy for the same application folder. The lock is a file
// holding the owner's process id, so the lock of a copy that crashed is taken over.
class InstanceLock
{
public:
    explicit InstanceLock(const QString& appPath);
    ~InstanceLock();
    bool tryLock();

private:
    std::unique_ptr<QLockFile> m_lock;
};

// Maps the face names of the original design ("ＭＳ Ｐゴシック", "ＭＳ 明朝", ...) to
// the IPA fonts, so Japanese text renders with proper glyphs.
void InstallFontSubstitutions();

// Shows messages as real message boxes.
class MessageBoxSink : public MessageSink
{
public:
    MsgAnswer show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override;
};

} // namespace rfpro
