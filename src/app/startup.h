#pragma once

// Pieces of the start-up routine that the program's entry point runs in order.

#include <QString>

#include <memory>
#include <optional>


namespace rfpro {

// The application folder: the --app-dir option when given, the program's folder
// otherwise; always ending in the separator.
QString ApplicationFolder(const QString& programFolder, const QString& appDirOption);

// Creates "翠馬路データ" and "dat" under gAppPath when missing. Returns false and
// sets the message when one cannot be created.
bool CreateDataFolders(QString* error);

// Refuses a second running copy for the same application folder. The lock is the system's
// lock on a file in the temporary folder, which ends with the process that holds it however it
// ends: a copy that crashed or was killed, even while it was taking the lock, never blocks the
// next start. The file is removed when the lock is released.
class InstanceLock
{
public:
    explicit InstanceLock(const QString& appPath);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    bool tryLock();
    const QString& path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};

// The start shared by the program and the commands that change the store: the application
// folder (gAppPath), the single-instance lock (kept in `lock`) and the data folders. Returns an
// exit code, after telling the user why, when the program must end.
std::optional<int> StartInstance(const QString& appDirOption, std::unique_ptr<InstanceLock>& lock);

} // namespace rfpro
