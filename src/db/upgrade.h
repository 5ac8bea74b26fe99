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
    int current() const { return int(steps.size()); }
};

// The version stored in an open database.
int StoredVersion(Database& db);

// The name of the copy kept before a file of version `version` is upgraded: "<path>.bak-<version>".
QString UpgradeBackupPath(const QString& path, int version);

// Opens a database and brings it to the history's version. A file of the current version is just
// opened. An older one is first copied to UpgradeBackupPath (owner-only, flushed to disk), then
// the missing steps run and the new version is stored in one transaction: a failure leaves the
// file as it was. A file newer than the program, or with a version it cannot read, is refused and
// left untouched. Throws Error with a message for the user naming the file.
std::unique_ptr<Database> OpenUpToDate(const QString& path, const QString& password, const SchemaHistory& history);

} // namespace rfpro::db
