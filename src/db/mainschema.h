#pragma once

// The layout versions of the working database rfioPro.mdb.

#include "db/upgrade.h"

namespace rfpro {

// Every change to schema/*.sql that a user's existing database needs gets a step here, and the
// supplied database is stamped with the resulting version.
const db::SchemaHistory& MainDatabaseSchema();

} // namespace rfpro
