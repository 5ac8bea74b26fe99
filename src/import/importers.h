// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The importers of the four record files of a meeting day, in the order the catalogue
// runs them. Each empties its tables, reads its file from gAppPath + "dat" and stores its
// rows through the open database gDb; a record whose key is already stored is skipped (the
// first record with a key wins). Progress goes through the given callback.
//
// A missing or empty file is reported and leaves the tables empty: a meeting day always has
// races, runners, horses and odds, so an empty file is a member lost on the way. A file that ends in a partial
// record: every whole record is imported and the user is told. A field that must convert
// and does not, or a key field that is not what it must be (a race code, a date, a horse
// number, a horse code): the import of that file stops at that record with a message naming
// the file and the record; the records before it stay stored. A failing database operation
// throws db::Error to the caller.

#include "core/progress.h"

namespace rfpro {

enum class ImportOutcome {
    Imported, // the whole file (or an empty one) was read
    Missing,  // the file does not exist; the user has been told
    Empty,    // the file holds nothing; the user has been told
    Stopped,  // a record could not be read, or the file ends in a partial one; the user has been told
};

// Race file "qdr_den1.rx2": T_kaisaiti, T_kaisaibiM, W_DEN1.
ImportOutcome LoadDen1File(ImportProgress& progress = NoProgress());
// Entry file "qdr_den2.rx2": W_DEN2.
ImportOutcome LoadDen2File(ImportProgress& progress = NoProgress());
// Horse file "qdr_uma.rx2": W_UMA and W_SEI2 with the derived columns.
ImportOutcome LoadUmaFile(ImportProgress& progress = NoProgress());
// Predicted-odds file "QDR_ODS.rx2": K_odds (kaisu 0) and K_oddsUmaYoso (kaisu 9); then the ranking,
// also when the file is missing.
ImportOutcome LoadOddsFile(ImportProgress& progress = NoProgress());

// Record sizes of the four files.
inline constexpr int kDen1RecordSize = 779;
inline constexpr int kDen2RecordSize = 743;
inline constexpr int kUmaRecordSize = 5166;
inline constexpr int kOddsRecordSize = 1504;

} // namespace rfpro
