// SPDX-License-Identifier: GPL-3.0-or-later
// The entry file: one record per runner of every race.

#include "db/store.h"
#include "import/cp932.h"
#include "import/importcommon.h"

#include <string_view>

using namespace Qt::StringLiterals;

namespace rfpro {

using namespace import_detail;

namespace {

// Imports the entry file into W_DEN2 as one row per runner, keyed by race code and horse code.
// kRunnerFields gives the leading columns. After them come three training lines of 17 fields each,
// laid out from kTrainingFields, and then RATING. LoadDen2File empties W_DEN2, builds the column
// list and the training byte positions once, then for each record inside forEachRecord it updates
// progress, checks the keys, skips a runner already stored and converts the rest into one row.
constexpr Field kRunnerFields[] = {
    {1, 12, u"RACECD"},    {23, 1, u"WAKBAN"},    {24, 2, u"umaban"},   {26, 7, u"UMACD"},
    {33, 30, u"KBAMEI"},   {63, 2, u"UMAKICD"},   {65, 1, u"SEIBET"},   {66, 2, u"NENREI"},
    {68, 40, u"banusi"},   {108, 20, u"BBANUSI"}, {148, 1, u"BLINK"},   {149, 3, u"kinryo"},
    {152, 5, u"BKISYCD"},  {157, 32, u"kisyu"},   {189, 8, u"BKISYU"},  {197, 1, u"TOUZAI"},
    {198, 2, u"KISYOZOK"}, {200, 5, u"BKKYUSCD"}, {205, 1, u"MINARAI"}, {206, 1, u"KAWARIF"},
    {207, 5, u"BKYUSCD"},  {212, 32, u"kyusya"},  {244, 8, u"BKYUSYA"}, {252, 2, u"KYSYOZOK"},
    {254, 1, u"RTMKMM"},   {255, 1, u"BYOSO"},    {607, 1, u"TKAF"},    {608, 86, u"TKA"},
    {694, 8, u"MKDATE"},
};

// One training line; the column names take the line number as a suffix.
struct TrainingField
{
    // The offset is 0-based from the start of its training line; the line's own base supplies the
    // record position.
    int offset;
    int len;
    const char16_t* column;
};

// The 17 fields cover 117 bytes: the last one starts at 77 and runs 40 bytes.
constexpr TrainingField kTrainingFields[] = {
    {0, 1, u"tkkflg"},   {1, 8, u"TKKSKYCD"}, {9, 8, u"TKNEGAHI"}, {17, 6, u"TKBASYO"}, {23, 2, u"TKCOURSE"},
    {25, 2, u"TKBABA"},  {27, 6, u"TK8F"},    {33, 6, u"TK7F"},    {39, 6, u"TK6F"},    {45, 6, u"TK5F"},
    {51, 6, u"TK4F"},    {57, 6, u"TK3F"},    {63, 6, u"TK1F"},    {69, 1, u"TKNANBU"}, {70, 6, u"TKASIRO"},
    {76, 1, u"TKYAJIR"}, {77, 40, u"TKZF"},
};

} // namespace

ImportOutcome LoadDen2File(ImportProgress& progress)
{
    db::Database& db = *gDb;
    emptyTables(db, {u"W_DEN2"});
    // The range is 0–100 because progressPercent reports a percentage and not a record count.
    progress.setRange(0, 100);

    const RecordFile file(WorkFilePath(u"qdr_den2.rx2"_s), kDen2RecordSize);
    if (!file.exists()) {
        tellMissing(u"出馬表"_s, u"qdr_den2.rx2"_s);
        return ImportOutcome::Missing;
    }
    if (file.length() == 0) {
        tellEmpty(u"出馬表"_s, file.fileName());
        return ImportOutcome::Empty;
    }
    const int expected = file.expectedCount();

    // The columns: the layout's, the training lines' in line order, then RATING.
    std::vector<QString> columns;
    appendColumns(columns, kRunnerFields);
    std::vector<std::pair<int, int>> training; // position and length of each training column
    for (int line = 1; line <= 3; ++line) {
        const int base = 256 + 117 * (line - 1);
        for (const TrainingField& f : kTrainingFields) {
            training.emplace_back(base + f.offset, f.len);
            columns.push_back(QString::fromUtf16(f.column) + QString::number(line));
        }
    }
    // There are 29 runner columns plus 3 × 17 training columns, so RATING is column 80.
    const int ratingColumn = int(columns.size());
    columns.push_back(u"RATING"_s);

    db::Statement stored(db, u"SELECT 1 FROM W_DEN2 WHERE RACECD = ? AND UMACD = ? LIMIT 1"_s);
    db::Inserter runners(db, u"W_DEN2"_s, columns);
    db::InsertRow row;
    return forEachRecord(db, file, [&](const Record& record, int index) {
        // c is 1-based, so record 50 of 200 shows 25 and "50/200".
        const int c = index + 1;
        progress.setValue(progressPercent(c, expected));
        progress.processEvents();
        progress.setStatus(QString::number(c) + u'/' + QString::number(expected));

        const QString raceCode = record.text(1, 12);
        const QString horse = record.text(26, 7);
        // The keys are checked before the duplicate lookup, so a malformed key stops the file even
        // on a record that would have been skipped.
        RequireRaceCode(raceCode, u"RACECD"_s);
        RequireHorseNumber(record.text(24, 2), u"umaban"_s);
        RequireHorseCode(horse, u"UMACD"_s);
        // Both keys are ASCII once checked: their bytes are their UTF-8.
        stored.reset();
        stored.bindText(1, viewOf(record.bytes(1, 12)));
        stored.bindText(2, viewOf(record.bytes(26, 7)));
        const bool found = stored.step();
        stored.reset();
        // A repeat returns before any conversion, so the first runner with a race and horse code
        // wins.
        if (found)
            return;
        row.clear();
        setFields(row, 0, record, kRunnerFields);
        // The training columns follow the runner columns directly, starting at index 29, in the
        // same order as the training list.
        int column = int(std::size(kRunnerFields));
        for (const auto& [pos, len] : training) {
            const QByteArrayView bytes = record.bytes(pos, len);
            row.setTextWith(column++, [&](std::string& out) { AppendCp932AsUtf8(bytes, out); });
        }
        // A blank rating is stored as "400" instead of three spaces.
        if (record.isBlank(706, 3))
            row.setText(ratingColumn, std::string_view("400"));
        else
            row.setTextWith(ratingColumn, [&](std::string& out) { AppendCp932AsUtf8(record.bytes(706, 3), out); });
        runners.insert(row);
    });
}

} // namespace rfpro
