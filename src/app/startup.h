#pragma once

// Pieces of the start-up routine that the program's entry point runs in order.

#include <QString>

#include <memory>
#include <optional>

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

// The start shared by the program and the commands that change the store: the application
// folder (gAppPath), the single-instance lock (kept in `lock`) and the data folders. Returns an
// exit code, after telling the user why, when the program must end.
std::optional<int> StartInstance(const QString& appDirOption, std::unique_ptr<InstanceLock>& lock);

} // namespace rfpro
