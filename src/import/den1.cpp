// SPDX-License-Identifier: GPL-3.0-or-later
// The race file: one record per race of the meeting day.

#include "codes/codenames.h"
#include "db/store.h"
#include "import/importcommon.h"

using namespace Qt::StringLiterals;

namespace rfpro {

using namespace import_detail;

namespace {

// Imports the race file into W_DEN1 and derives two summary tables from it: T_kaisaiti, with one
// row per venue in the order the day first names it, and T_kaisaibiM, with a single date row.
// kRaceFields drives both the column list and the per-record conversion, so its order is W_DEN1's
// column order, and the venue's name is appended after it. LoadDen1File empties all three tables
// first, then runs one callback per record inside forEachRecord's single transaction. Each
// existence query sees the rows that earlier records inserted, and that is how repeats are
// skipped.
constexpr Field kRaceFields[] = {
    {1, 12, u"RACECD"},       {1, 2, u"BASYOCD"},      {7, 2, u"kai"},
    {9, 2, u"KAISAI"},        {11, 2, u"RACE"},        {13, 4, u"ne"},
    {17, 2, u"ga"},           {19, 2, u"hi"},          {21, 2, u"youbi"},
    {23, 1, u"CYUTI"},        {24, 1, u"IPNTOK"},      {25, 1, u"HIRSYO"},
    {26, 3, u"JUKAIS"},       {29, 30, u"TOKU15"},     {59, 14, u"TOKU7"},
    {73, 1, u"grade"},        {74, 2, u"BEBAHNCD"},    {76, 18, u"BEBAHN"},
    {94, 2, u"JYOHUK1"},      {96, 2, u"JYOHUK2"},     {98, 1, u"NSEIGEN"},
    {99, 1, u"JYONS"},        {100, 5, u"JYOKEN1"},    {105, 1, u"SHIBADA"},
    {106, 1, u"USA"},         {107, 1, u"UTISOTO"},    {108, 1, u"COUrsE"},
    {109, 4, u"KYORI", Conv::Number},                  {113, 1, u"CRECFLG"},
    {114, 8, u"CRNEGAHI"},    {122, 4, u"CRTIME"},     {126, 30, u"CRKBAMEI"},
    {156, 3, u"CRKINRYO"},    {159, 8, u"CRKISYU"},    {167, 8, u"KRNEGAHI"},
    {175, 4, u"KRTIME"},      {179, 30, u"KRKBAMEI"},  {209, 3, u"KRKINRYO"},
    {212, 8, u"KRKISYU"},     {220, 2, u"KRBASYOCD"},  {222, 8, u"RRNEGAHI"},
    {230, 4, u"RRTIME"},      {234, 30, u"RRKBAMEI"},  {264, 3, u"RRKINRYO"},
    {267, 8, u"RRKISYU"},     {275, 2, u"RRBASYOCD"},
    {277, 9, u"SHOKIN1", Conv::Number},                {286, 9, u"SHOKIN2", Conv::Number},
    {295, 9, u"SHOKIN3", Conv::Number},                {304, 9, u"SHOKIN4", Conv::Number},
    {313, 9, u"SHOKIN5", Conv::Number},                {322, 9, u"HUKASYO", Conv::Number},
    {331, 1, u"MAEURIF"},     {332, 5, u"HASOU"},
    {337, 2, u"TOSU", Conv::Number},                   {339, 2, u"TRITOS", Conv::Number},
    {341, 4, u"STIMER"},      {345, 4, u"STIMEO"},     {349, 1, u"pace"},
    {350, 8, u"MKDATE"},
};

// "00" for the two-digit year; a year that is not digits goes in as it stands.
QString twoDigitYear(const QString& text)
{
    double value = 0;
    if (!ReadsAsNumber(text, &value))
        return text;
    // The value is truncated to an integer and padded on the left: "7" reads as 7 and comes back
    // as "07", while "12" stays "12".
    return QString::number(qint64(value)).rightJustified(2, u'0');
}

} // namespace

ImportOutcome LoadDen1File(ImportProgress& progress)
{
    db::Database& db = *gDb;
    // The tables are emptied before the file is checked, so a missing or empty file leaves all
    // three of them empty.
    emptyTables(db, {u"T_kaisaiti", u"T_kaisaibiM", u"W_DEN1"});

    const RecordFile file(WorkFilePath(u"qdr_den1.rx2"_s), kDen1RecordSize);
    if (!file.exists()) {
        tellMissing(u"出馬表"_s, u"qdr_den1.rx2"_s);
        return ImportOutcome::Missing;
    }
    if (file.length() == 0) {
        tellEmpty(u"出馬表"_s, file.fileName());
        return ImportOutcome::Empty;
    }

    // A venue's row the first time the day names it, the date's row once.
    enum VenueColumn { VenueOrder, VenueName, VenueMeeting, VenueRaceCode };
    enum DateColumn { DateSeq, DateText };
    // Each enum's values are the positions of these column lists, so the two must keep the same
    // order.
    db::Inserter venues(db, u"T_kaisaiti"_s, {u"kno"_s, u"kaisaiti"_s, u"kai"_s, u"RACECD"_s});
    db::Statement venueStored(db, u"SELECT 1 FROM T_kaisaiti WHERE kaisaiti = ? LIMIT 1"_s);
    db::Inserter date(db, u"T_kaisaibiM"_s, {u"seq"_s, u"kaisaibi"_s});
    db::Statement dateStored(db, u"SELECT 1 FROM T_kaisaibiM WHERE seq = 1 LIMIT 1"_s);
    db::InsertRow venueRow;
    db::InsertRow dateRow;
    // W_DEN1's columns: the layout's, then the venue's name.
    std::vector<QString> columns;
    appendColumns(columns, kRaceFields);
    // The venue column's index equals the number of layout fields, so it sits right after the last
    // layout column, both in the list and in each row.
    const int venueColumn = int(columns.size());
    columns.push_back(u"basyo"_s);
    db::Inserter races(db, u"W_DEN1"_s, columns);
    db::Statement raceStored(db, u"SELECT 1 FROM W_DEN1 WHERE RACECD = ? LIMIT 1"_s);
    db::InsertRow row;
    int venueCount = 0;

    // The record index is not needed here, because the progress shows no count.
    return forEachRecord(db, file, [&](const Record& record, int) {
        progress.processEvents();
        const QString raceCode = record.text(1, 12);
        RequireRaceCode(raceCode, u"RACECD"_s);
        const QString meetingDate = record.text(13, 8);
        RequireDate(meetingDate, u"開催年月日"_s);
        const QString year = record.text(5, 2);
        const int meeting = ByteValue(record.text(7, 2), u"開催回"_s);
        const int day = ByteValue(record.text(9, 2), u"開催日目"_s);
        // The venue name is looked up from the race code's first two characters, which are the
        // BASYOCD field.
        const QString venue = GetCodeName(u"BASYO"_s, raceCode.left(2));

        row.clear();
        // All layout fields are converted before any insert below, so a conversion that fails
        // stops the record before it writes a venue, date or race row.
        setFields(row, 0, record, kRaceFields);
        row.setText(venueColumn, venue);

        // Only the first record that names a venue adds its row, so kno numbers the venues 1, 2,
        // 3, … in first-seen order.
        if (venueStored.fetch({venue}).eof()) {
            ++venueCount;
            venueRow.clear();
            venueRow.setInteger(VenueOrder, venueCount);
            venueRow.setText(VenueName, venue);
            // For example, a year of "7", meeting 3 and day 8 give the venue's digit followed by
            // "0738". The meeting and day numbers are not padded, so a meeting of 10 adds one more
            // character.
            venueRow.setText(VenueMeeting, QString(VenueDigit(venue) + twoDigitYear(year) + QString::number(meeting)
                                                   + QString::number(day)));
            // The first ten characters drop the two race-number characters (RACE, positions
            // 11–12), leaving a code shared by every race of that venue's day.
            venueRow.setText(VenueRaceCode, raceCode.left(10));
            venues.insert(venueRow);
        }
        // Only one date row is ever written, taken from the first record; later records with
        // another date add nothing.
        if (dateStored.fetch().eof()) {
            dateRow.clear();
            dateRow.setInteger(DateSeq, 1);
            dateRow.setText(DateText, meetingDate);
            date.insert(dateRow);
        }
        // The race code is 12 digits once checked: its bytes are its UTF-8.
        raceStored.reset();
        // Resetting first clears whatever the previous step left bound or pending, so the new code
        // is the only key.
        raceStored.bindText(1, viewOf(record.bytes(1, 12)));
        const bool stored = raceStored.step();
        raceStored.reset();
        // Venue and date rows are still written for a repeated race code; only the race row is
        // skipped, so the first record with a code wins.
        if (!stored)
            races.insert(row);
    });
}

} // namespace rfpro
