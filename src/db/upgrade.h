// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Stored layout versions of database files, and their upgrade in place. Each database file the
// program keeps has a history of its own; the version is the file's PRAGMA user_version.

#include "db/database.h"

#include <QString>

#include <memory>
#include <vector>

namespace rfpro::db {

// How one database file's layout grew: steps[v] is the script that turns version v into
// version v + 1, so the program's version of the file is the number of steps.
struct SchemaHistory
{
    std::vector<QString> steps;
    // The file's own PRAGMA application_id, set by one of the steps; 0: none is checked. A file
    // that carries another id is some other file of the program's and is refused untouched.
    int applicationId = 0;
    // What the file is, for that message ("成績・収支のファイル").
    QString kind;
    int current() const { return int(steps.size()); }
};

// The ids the program's two database files carry.
inline constexpr int kDatabaseApplicationId = 0x72664442; // "rfDB", rfioPro.mdb
inline constexpr int kHistoryApplicationId = 0x72664850;  // "rfHP", rfioHistory.mdb

// Whether two paths name one file: the same path after symbolic links, or one file under two
// names (a hard link). False when either does not exist.
bool SameFile(const QString& a, const QString& b);

// The version stored in an open database.
int StoredVersion(Database& db);

// The name of the copy kept before a file of version `version` is upgraded: "<path>.bak-<version>".
QString UpgradeBackupPath(const QString& path, int version);

// Opens a database and brings it to the history's version. A file of the current version is just
// opened. A file whose application_id is neither 0 nor the history's is refused untouched. An
// older one is first copied to UpgradeBackupPath (owner-only, flushed to disk), then
// the missing steps run and the new version is stored in one transaction: a failure leaves the
// file as it was. A file newer than the program, or with a version it cannot read, is refused and
// left untouched. Throws Error with a message for the user naming the file.
std::unique_ptr<Database> OpenUpToDate(const QString& path, const QString& password, const SchemaHistory& history);

} // namespace rfpro::db
