// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Copies of the user's files that are never seen half written.

#include <QString>

namespace rfpro {

// Copies `from` to `to` readable and writable by its owner only: the copy is written to a
// temporary file beside `to`, flushed to disk and only then renamed over `to` in one step, so
// `to` is either absent, its old self or the whole copy. Returns false and sets the message
// (naming the file and the system's reason) when the copy cannot be made; `to` is then untouched.
bool CopyFilePrivately(const QString& from, const QString& to, QString* error);

// Creates the folder and any missing parents, each new one readable by its owner only (the
// rule for a user's data folders). Returns false when the folder does not exist afterwards.
bool MakePrivatePath(const QString& folder);

} // namespace rfpro
