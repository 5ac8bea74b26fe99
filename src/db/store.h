// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's one database connection and the two operations that replace it.

#include "db/database.h"

#include <QString>

#include <memory>

namespace rfpro {

// Full path of the working database: gAppPath + "rfioPro.mdb".
extern QString gDbPath;
// The open database; every query of the program goes through it.
extern std::unique_ptr<db::Database> gDb;

// Opens gAppPath + "rfioPro.mdb" with the password of the settings, upgrading a database of an
// older layout first (db/upgrade.h). The new connection replaces the one held before. Throws
// db::Error with a message naming the file; a database newer than the program is refused.
void OpenDb();

// Compacts the working database in place on the open connection (opening it first when it is
// closed) and leaves it open. The rebuild goes through the rollback journal: a failure or a kill
// at any moment leaves the database as it was, with its key and its data. A temporary copy left
// by an interrupted run of an earlier version is removed. On failure db::Error says what
// happened; the connection stays open where possible.
void CompactDb();

} // namespace rfpro
