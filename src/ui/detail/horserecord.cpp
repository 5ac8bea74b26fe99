// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/detail/horserecord.h"

#include "codes/codenames.h"
#include "db/store.h"

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// Describes one text column: its name, the fixed width FixedWidth gives it, and the QString member
// it fills.
template <typename Record>
struct TextField
{
    const char16_t* column;
    int width;
    QString Record::*member;
};

// The horse master fields read from W_UMA, each padded or cut to its width.
constexpr TextField<UREC> kHorseTexts[] = {
    {u"UMACD", 7, &UREC::UMACD},     {u"KBAMEI", 30, &UREC::KBAMEI},  {u"SEINEN", 4, &UREC::SEINEN},
    {u"KEIROCD", 2, &UREC::KEIROCD}, {u"SEIBET", 1, &UREC::SEIBET},   {u"NENREI", 2, &UREC::NENREI},
    {u"banusi", 40, &UREC::banusi},  {u"SEISAN", 40, &UREC::SEISAN},  {u"SYOKIN", 10, &UREC::SYOKIN},
    {u"SSYOKIN", 10, &UREC::SSYOKIN}, {u"HUKASYO", 10, &UREC::HUKASYO}, {u"fname", 34, &UREC::fname},
    {u"MNAME", 34, &UREC::MNAME},    {u"MFNAME", 34, &UREC::MFNAME},  {u"MMNAME", 34, &UREC::MMNAME},
    {u"SRTOTAL", 8, &UREC::SRTOTAL}, {u"SLTOTAL", 8, &UREC::SLTOTAL}, {u"DRTOTAL", 8, &UREC::DRTOTAL},
    {u"DLTOTAL", 8, &UREC::DLTOTAL}, {u"TTOTAL", 8, &UREC::TTOTAL},   {u"HTOTAL", 8, &UREC::HTOTAL},
    {u"MARUTIT", 12, &UREC::MARUTIT}, {u"KORYUT", 8, &UREC::KORYUT},  {u"SRYO", 8, &UREC::SRYO},
    {u"SYAYA", 8, &UREC::SYAYA},     {u"SOMO", 8, &UREC::SOMO},       {u"SHURYO", 8, &UREC::SHURYO},
    {u"DRYO", 8, &UREC::DRYO},       {u"DYAYA", 8, &UREC::DYAYA},     {u"DOMO", 8, &UREC::DOMO},
    {u"DHURYO", 8, &UREC::DHURYO},   {u"SK10", 8, &UREC::SK10},       {u"SK12", 8, &UREC::SK12},
    {u"SK14", 8, &UREC::SK14},       {u"SK16", 8, &UREC::SK16},       {u"SK18", 8, &UREC::SK18},
    {u"SK20", 8, &UREC::SK20},       {u"SK22", 8, &UREC::SK22},       {u"SK36", 8, &UREC::SK36},
    {u"DK10", 8, &UREC::DK10},       {u"DK12", 8, &UREC::DK12},       {u"DK14", 8, &UREC::DK14},
    {u"DK16", 8, &UREC::DK16},       {u"DK18", 8, &UREC::DK18},       {u"DK20", 8, &UREC::DK20},
    {u"DK22", 8, &UREC::DK22},       {u"DK36", 8, &UREC::DK36},
};

// Describes an integer column and the int member of UREC that it fills.
struct NumberField
{
    const char16_t* column;
    int UREC::*member;
};

// These are read with QVariant::toInt, so a Null or non-numeric value becomes 0.
constexpr NumberField kHorseNumbers[] = {
    {u"STOTAL1", &UREC::STOTAL1}, {u"STOTAL2", &UREC::STOTAL2}, {u"STOTAL3", &UREC::STOTAL3},
    {u"STOTAL4", &UREC::STOTAL4}, {u"TNIGE", &UREC::TNIGE},     {u"TSENKO", &UREC::TSENKO},
    {u"TSASI", &UREC::TSASI},     {u"TOIKOM", &UREC::TOIKOM},
};

// The date and the odds are built apart; every other field copies the column of its name.
constexpr TextField<KAKOREC> kPastRaceTexts[] = {
    {u"RACECD", 12, &KAKOREC::RACECD},  {u"CYAKJUN", 2, &KAKOREC::CYAKJUN}, {u"CYAKFUK", 2, &KAKOREC::CYAKFUK},
    {u"WAKBAN", 1, &KAKOREC::WAKBAN},   {u"umaban", 2, &KAKOREC::umaban},   {u"kinryo", 3, &KAKOREC::kinryo},
    {u"MINARAI", 1, &KAKOREC::MINARAI}, {u"ninki", 2, &KAKOREC::ninki},     {u"BATAI", 3, &KAKOREC::BATAI},
    {u"ZOUGEN", 3, &KAKOREC::ZOUGEN},   {u"BYOSO", 1, &KAKOREC::BYOSO},     {u"BLINK", 1, &KAKOREC::BLINK},
    {u"KTIME", 4, &KAKOREC::KTIME},     {u"CYAKUS1", 2, &KAKOREC::CYAKUS1}, {u"CYAKUS2", 1, &KAKOREC::CYAKUS2},
    {u"timesa", 3, &KAKOREC::timesa},   {u"UZENH3", 3, &KAKOREC::UZENH3},   {u"UKOUH3", 3, &KAKOREC::UKOUH3},
    {u"TUKA1", 2, &KAKOREC::TUKA1},     {u"TUKA2", 2, &KAKOREC::TUKA2},     {u"TUKA3", 2, &KAKOREC::TUKA3},
    {u"TUKA4", 2, &KAKOREC::TUKA4},     {u"ITID4", 1, &KAKOREC::ITID4},     {u"TKYAJIR", 1, &KAKOREC::TKYAJIR},
    {u"BKISYU", 8, &KAKOREC::BKISYU},   {u"BKYUSYA", 8, &KAKOREC::BKYUSYA}, {u"TOKU7", 14, &KAKOREC::TOKU7},
    {u"grade", 1, &KAKOREC::grade},     {u"SHIBADA", 1, &KAKOREC::SHIBADA}, {u"USA", 1, &KAKOREC::USA},
    {u"UTISOTO", 1, &KAKOREC::UTISOTO}, {u"COUrsE", 1, &KAKOREC::COUrsE},   {u"KYORI", 4, &KAKOREC::KYORI},
    {u"TOSU", 2, &KAKOREC::TOSU},       {u"TENKI", 1, &KAKOREC::TENKI},     {u"baba", 1, &KAKOREC::baba},
    {u"pace", 1, &KAKOREC::pace},       {u"JYOKEN1", 5, &KAKOREC::JYOKEN1}, {u"JYOHUK1", 2, &KAKOREC::JYOHUK1},
    {u"BEBAHN", 18, &KAKOREC::BEBAHN},  {u"BM1OR2", 30, &KAKOREC::BM1OR2},
};

// Reads each listed column of the current row by name into its member, at the member's fixed
// width.
template <typename Record, std::size_t N>
void copyTexts(Record& record, const db::Snapshot& row, const TextField<Record> (&fields)[N])
{
    for (const auto& f : fields) {
        // Fields are looked up by column name, so the order of the table's columns does not
        // matter.
        const QVariant value = row.field(QString::fromUtf16(f.column));
        // A Null leaves the field as reset: it shows as an empty cell.
        if (!value.isNull())
            record.*f.member = FixedWidth(value.toString(), f.width);
    }
}

// A month or day as two digits; a text that is not a number stays as it is.
QString twoDigits(const QVariant& value)
{
    // For example, 3 becomes "03" and "12.0" becomes "12"; a fraction is cut off, so 3.7 gives
    // "03".
    const QString text = value.toString();
    double number = 0;
    if (!ReadsAsNumber(text, &number))
        return text;
    return QString::number(qint64(number)).rightJustified(2, u'0');
}

// Takes the horse's five most recent races, newest first, sorted by year, then month, then day.
void readPastRaces(UREC& record, const QString& horseCode)
{
    db::Snapshot races = gDb->snapshot(
        u"SELECT * FROM W_SEI2 WHERE UMACD = ? ORDER BY ne DESC, ga DESC, hi DESC LIMIT 5"_s, {horseCode});
    // Fills KAKO entries in order and stops when either the entries or the rows run out; entries
    // with no row keep their reset values.
    for (KAKOREC& race : record.KAKO) {
        if (races.eof())
            break;
        copyTexts(race, races, kPastRaceTexts);
        // The date joins the year as stored with a two-digit month and day; for example, month 3
        // and day 7 add "0307".
        const QString date =
            races.field(u"ne"_s).toString() + twoDigits(races.field(u"ga"_s)) + twoDigits(races.field(u"hi"_s));
        // The date is empty only when all three columns are empty texts, and then the reset date
        // is kept.
        if (!date.isEmpty())
            race.date = FixedWidth(date, 8);
        const QString odds = races.field(u"odds"_s).toString();
        // Odds whose leading number reads as 0 are stored as "99999".
        race.odds = FixedWidth(LeadingNumber(odds) == 0 ? u"99999"_s : odds, 5);
        races.moveNext();
    }
}

} // namespace

// Pads with spaces on the right, or cuts to width: "ABC" at width 5 becomes "ABC  ", and "ABCDEFG"
// becomes "ABCDE".
QString FixedWidth(const QString& value, int width)
{
    return value.leftJustified(width, u' ', true);
}

// Resets the whole record first, so an empty code or an unknown horse returns the reset name, with
// no past races left over from an earlier horse.
QString READ_UREC(UREC& record, const QString& horseCode)
{
    record = UREC();
    if (horseCode.isEmpty())
        return record.KBAMEI;
    db::Snapshot horse = gDb->snapshot(u"SELECT * FROM W_UMA WHERE UMACD = ?"_s, {horseCode});
    if (horse.eof())
        return record.KBAMEI;
    // Text fields come first, then the counts, then the past races, which need only the horse
    // code.
    copyTexts(record, horse, kHorseTexts);
    for (const NumberField& f : kHorseNumbers)
        record.*f.member = horse.field(QString::fromUtf16(f.column)).toInt();
    readPastRaces(record, horseCode);
    return record.KBAMEI;
}

} // namespace rfpro
