// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The layout versions of the working database rfioPro.mdb.

#include "db/upgrade.h"

namespace rfpro {

// Every change to schema/*.sql that a user's existing database needs gets a step here, and the
// supplied database is stamped with the resulting version. Later layouts whose steps are not in
// schema/*.sql (the log of payout changes of layout 2, gone again in layout 3) are built by the
// same steps after the scripts.
const db::SchemaHistory& MainDatabaseSchema();
// The version that schema/*.sql make; the build runs the steps from there on.
int MainDatabaseScriptsVersion();

} // namespace rfpro
