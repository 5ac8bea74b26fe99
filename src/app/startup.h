// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pieces of the start-up routine that the program's entry point runs in order.

#include <QString>

#include <memory>
#include <optional>

namespace rfpro {

// Where a run of the program keeps its files; both folders end in the separator.
struct AppFolders
{
    QString app;            // the application folder: database, archives, working files
    QString share;          // the read-only parts: the supplied database, the user guide
    bool installed = false; // run from an installed prefix rather than from the build tree
};

// Beside the build tree's program (written by the build, never installed).
inline constexpr char16_t kBuildTreeMarker[] = u"build-tree.txt";

// The user's data home: $XDG_DATA_HOME when it is an absolute path, ~/.local/share otherwise.
QString UserDataHome();

// The folders for a program in `programFolder` (<root>/bin). Its read-only parts are in
// <root>/share/rfpro both in the build tree and installed. The build tree's program (the marker
// beside it) works in <root>/app; an installed one in <dataHome>/rfpro, so nothing is ever written
// under the prefix. --app-dir always names the application folder.
AppFolders LocateFolders(const QString& programFolder, const QString& appDirOption, const QString& dataHome);

// LocateFolders for this run, made current: gAppPath and gSharePath.
AppFolders UseFolders(const QString& appDirOption);

// The application folder is made on the first start, readable by its owner only, and gets a copy
// of the supplied database (mode 600). A database already there is kept as it is. The build tree's
// program does the same with its app/ folder, so the supplied files are never the ones in use.
// Returns false and sets the message on failure.
bool SupplyApplicationFolder(const AppFolders& folders, QString* error);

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
    // What the copy holding the lock wrote into its file: its process id, a line break and what
    // it runs (DescribeThisRun); empty when it cannot be read.
    QString holder() const;

private:
    QString m_path;
    int m_fd = -1;
};

// What this run is, for a copy that the lock refuses: "rfpro import hb020105.LZH" for a
// command, "ルフェリオPro の画面" for the window program.
QString DescribeThisRun();

// The refusal of a second copy: which program holds the application folder (from the lock
// file's `holder` text, or "another copy" when it says nothing readable) and what to do.
QString InstanceRefusal(const QString& appFolder, const QString& holder);

// The start shared by the program and the commands that change the store: the folders (gAppPath,
// gSharePath), the single-instance lock (kept in `lock`), the supplied database of the first start and the data folders. Returns an
// exit code, after telling the user why, when the program must end.
std::optional<int> StartInstance(const QString& appDirOption, std::unique_ptr<InstanceLock>& lock);

} // namespace rfpro
