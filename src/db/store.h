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

// Compacts the working database and leaves it closed (the caller opens it again).
// The compacted, still encrypted copy is written to "rfioTMP.mdb", flushed, and only
// then renamed over "rfioPro.mdb" in one step, so there is never a moment when only the
// temporary file holds the data. A leftover temporary file from an interrupted run is
// removed first. On failure the original file is untouched, the connection is open
// again where possible, and db::Error says what happened.
void CompactDb();

} // namespace rfpro
