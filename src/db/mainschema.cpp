// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/mainschema.h"

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// 1 to 2: every write to the payout rows leaves its race's key in K_seiseki_changes, so that
// the history of suggestions (history/historystore.cpp), which keeps each race's figures
// worked out, knows which races to score again, whatever wrote the rows: the payout download,
// another version of the program, or a hand-edit with a database tool. Each row carries a
// random mark: a history that remembers "row n with mark m" can tell a log it has read from a
// different file's (another database put in place, an older copy restored). The first row is
// the log's own start, with no race. Written so that it can run over a file that has it already.
constexpr char16_t kPayoutChanges[] = uR"sql(
CREATE TABLE IF NOT EXISTS "K_seiseki_changes" (
    "seq"   INTEGER PRIMARY KEY AUTOINCREMENT,
    "ymd"   TEXT,
    "basyo" TEXT,
    "rno"   INTEGER,
    "mark"  INTEGER NOT NULL
);
INSERT INTO "K_seiseki_changes" ("ymd", "basyo", "rno", "mark") VALUES ('', '', 0, random());
CREATE TRIGGER IF NOT EXISTS "K_seiseki_inserted" AFTER INSERT ON "K_seiseki" BEGIN
    INSERT INTO "K_seiseki_changes" ("ymd", "basyo", "rno", "mark") VALUES (NEW."ymd", NEW."basyo", NEW."rno", random());
END;
CREATE TRIGGER IF NOT EXISTS "K_seiseki_updated" AFTER UPDATE ON "K_seiseki" BEGIN
    INSERT INTO "K_seiseki_changes" ("ymd", "basyo", "rno", "mark") VALUES (NEW."ymd", NEW."basyo", NEW."rno", random());
    INSERT INTO "K_seiseki_changes" ("ymd", "basyo", "rno", "mark")
        SELECT OLD."ymd", OLD."basyo", OLD."rno", random()
        WHERE OLD."ymd" IS NOT NEW."ymd" OR OLD."basyo" IS NOT NEW."basyo" OR OLD."rno" IS NOT NEW."rno";
END;
CREATE TRIGGER IF NOT EXISTS "K_seiseki_deleted" AFTER DELETE ON "K_seiseki" BEGIN
    INSERT INTO "K_seiseki_changes" ("ymd", "basyo", "rno", "mark") VALUES (OLD."ymd", OLD."basyo", OLD."rno", random());
END;
)sql";

// 2 to 3: the history of suggestions keeps its own copy of every result the payout download
// reads, so nothing needs to watch the payout rows any more: the triggers and the log go, and
// a database tool may write K_seiseki as it likes. The file also says what it is, so that the
// history file is never taken for it, nor it for the history.
constexpr char16_t kNoPayoutLog[] = uR"sql(
DROP TRIGGER IF EXISTS "K_seiseki_inserted";
DROP TRIGGER IF EXISTS "K_seiseki_updated";
DROP TRIGGER IF EXISTS "K_seiseki_deleted";
DROP TABLE IF EXISTS "K_seiseki_changes";
PRAGMA application_id = 1919304770; -- "rfDB"
)sql";

} // namespace

const db::SchemaHistory& MainDatabaseSchema()
{
    static const db::SchemaHistory history{{
                                               // 0 to 1: databases made before the version was stored already have every
                                               // table of version 1; they only get the version.
                                               QString(),
                                               QString::fromUtf16(kPayoutChanges),
                                               QString::fromUtf16(kNoPayoutLog),
                                           },
                                           db::kDatabaseApplicationId,
                                           u"作業用データベース"_s};
    return history;
}

int MainDatabaseScriptsVersion()
{
    return 1;
}

} // namespace rfpro
