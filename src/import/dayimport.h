// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The import of a purchased meeting day, from its two archives to the ranked figures: the
// steps behind a click in the catalogue and behind `rfpro import`, without any window.

#include "core/progress.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace rfpro {

// The race archives ("hb*.LZH") of the archive folder, newest first.
QStringList ListRaceArchives();

// The folder the race archives go in ("翠馬路データ" of the application folder), as the user
// reads it.
QString RaceArchiveFolder();

// The meeting date of a race archive, from its name (hbYYMMDD); invalid when the name is not one.
QDate RaceArchiveDate(const QString& raceArchive);
// The venues of a race archive in the order its race file lists them, read from the archive
// (extracted into a temporary folder, nothing in the application folder changes); empty when
// the archive or its race file cannot be read.
QStringList RaceArchiveVenues(const QString& raceArchive);
// "2002年1月5日（土）　中山・京都・小倉": what the catalogue says of an archive.
QString RaceArchiveSummary(const QString& raceArchive);

// The predicted-odds archive that belongs to a race archive: "j" + characters 3 to 12.
QString OddsArchiveName(const QString& raceArchive);

// Checks a chosen race archive before anything is asked or changed: data before 2002 and a
// missing predicted-odds archive are refused with a message. Returns true when it may be imported.
bool AcceptRaceArchive(const QString& raceArchive);

enum class DayImportResult {
    Imported,   // every step ran and every record file was imported whole; the main window must reload
    Incomplete, // every step ran, but a record file was missing, empty or stopped at a bad record
                // (the user has been told which); the main window must reload
    Failed,     // a step failed; the user has been told what, and the database is intact
    Unrecorded, // imported, but the day could not be recorded in the history (the user has been
                // told why); it is recorded at the next start or import; the main window must reload
};

// Everything after the user's confirmation: the record files of an earlier import removed from
// "dat" and both archives extracted into it; in one transaction the odds tables emptied, the
// four importers with their status texts and the ranking (with gUseMyPoints as the caller set
// it); the day recorded in the history; the database compacted. A failure before the
// transaction's end leaves the previous day as it was. Sets gNeedReload unless it failed. For an incomplete import, *incompleteFiles gets one line per file that was not
// imported whole: its name and what became of it.
DayImportResult ImportDay(const QString& raceArchive, ImportProgress& progress, QStringList* incompleteFiles = nullptr);

// The exit code of a command that imports a day: 0 imported whole, 3 imported with files
// missing, empty or stopped, 1 failed.
int DayImportExitCode(DayImportResult result);

} // namespace rfpro
