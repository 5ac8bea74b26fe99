#pragma once

// The import of a purchased meeting day, from its two archives to the ranked figures: the
// steps behind a click in the catalogue and behind `rfpro import`, without any window.

#include "core/progress.h"

#include <QString>
#include <QStringList>

namespace rfpro {

// The race archives ("hb*.LZH") of the archive folder, newest first.
QStringList ListRaceArchives();

// The predicted-odds archive that belongs to a race archive: "j" + characters 3 to 12.
QString OddsArchiveName(const QString& raceArchive);

// Checks a chosen race archive before anything is asked or changed: data before 2002 and a
// missing predicted-odds archive are refused with a message. Returns true when it may be imported.
bool AcceptRaceArchive(const QString& raceArchive);

enum class DayImportResult {
    Imported, // every step ran; the main window must reload
    Failed,   // a step failed; the user has been told what, and the database is intact
};

// Everything after the user's confirmation: both archives extracted into "dat", the odds
// tables emptied, the database compacted and reopened, the four importers with their status
// texts, and the ranking (with gUseMyPoints as the caller set it). Sets gNeedReload on success.
DayImportResult ImportDay(const QString& raceArchive, ImportProgress& progress);

} // namespace rfpro
