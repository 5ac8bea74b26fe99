// SPDX-License-Identifier: GPL-3.0-or-later
// The horse file: one record per horse entered on the day, with its five latest races.

#include "codes/codenames.h"
#include "db/store.h"
#include "import/importcommon.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cmath>
#include <optional>
#include <string_view>

using namespace Qt::StringLiterals;

namespace rfpro {

using namespace import_detail;

namespace {

constexpr Field kHorseFields[] = {
    {1, 7, u"UMACD"},      {8, 30, u"KBAMEI"},    {38, 40, u"OLDBAMEI"}, {78, 4, u"SEINEN"},
    {86, 2, u"KEIROCD"},   {88, 2, u"BKESYCD"},   {90, 3, u"SANTICD"},   {93, 2, u"UMAKICD"},
    {95, 1, u"SEIBET"},    {96, 2, u"NENREI"},    {98, 7, u"SYUBOCD"},   {105, 34, u"fname"},
    {139, 7, u"MCODE"},    {146, 34, u"MNAME"},   {180, 7, u"MFCODE"},   {187, 34, u"MFNAME"},
    {221, 7, u"MMCODE"},   {228, 34, u"MMNAME"},  {344, 40, u"banusi"},  {384, 20, u"BBANUSI"},
    {424, 40, u"SEISAN"},  {464, 20, u"BSEISAN"}, {489, 5, u"BKYUSCD"},  {494, 32, u"kyusya"},
    {526, 8, u"BKYUSYA"},  {534, 2, u"KYSYOZOK"}, {536, 1, u"RTMKMM"},   {537, 8, u"KKYUSYA"},
    {545, 1, u"MASYOF"},   {546, 8, u"MNEGAHI"},  {554, 6, u"JIYUU"},    {560, 10, u"IKISAKI"},
    {570, 10, u"SYOKIN", Conv::Number},           {580, 10, u"SSYOKIN", Conv::Number},
    {590, 10, u"HSYOKIN", Conv::Number},          {600, 10, u"HSSYOKIN", Conv::Number},
    {610, 10, u"HUKASYO", Conv::Number},          {620, 1, u"TKYO"},
    {621, 1, u"OMOKOU"},   {622, 1, u"DAKOU"},    {623, 1, u"HOMOKOU"},  {624, 1, u"HDKOU"},
    {625, 8, u"MKDATE"},
    {633, 3, u"STOTAL1", Conv::Number},           {636, 3, u"STOTAL2", Conv::Number},
    {639, 3, u"STOTAL3", Conv::Number},           {642, 3, u"STOTAL4", Conv::Number},
    {645, 12, u"MARUTIT"}, {657, 8, u"KORYUT"},
    {665, 2, u"TNIGE", Conv::Number},             {667, 2, u"TSENKO", Conv::Number},
    {669, 2, u"TSASI", Conv::Number},             {671, 2, u"TOIKOM", Conv::Number},
    {673, 8, u"SRTOTAL"},  {681, 8, u"SLTOTAL"},  {689, 8, u"DRTOTAL"},  {697, 8, u"DLTOTAL"},
    {705, 8, u"TTOTAL"},   {713, 8, u"HTOTAL"},   {721, 8, u"SRYO"},     {729, 8, u"SYAYA"},
    {737, 8, u"SOMO"},     {745, 8, u"SHURYO"},   {753, 8, u"DRYO"},     {761, 8, u"DYAYA"},
    {769, 8, u"DOMO"},     {777, 8, u"DHURYO"},   {785, 8, u"HRYO"},     {793, 8, u"HYAYA"},
    {801, 8, u"HOMO"},     {809, 8, u"HHURYO"},   {817, 8, u"SK10"},     {825, 8, u"SK12"},
    {833, 8, u"SK14"},     {841, 8, u"SK16"},     {849, 8, u"SK18"},     {857, 8, u"SK20"},
    {865, 8, u"SK22"},     {873, 8, u"SK36"},     {881, 8, u"DK10"},     {889, 8, u"DK12"},
    {897, 8, u"DK14"},     {905, 8, u"DK16"},     {913, 8, u"DK18"},     {921, 8, u"DK20"},
    {929, 8, u"DK22"},     {937, 8, u"DK36"},
};

// Block fields, positions counted from 1 at the block's first byte. RECNIN, KTIME, CYAKUS1,
// CYAKUS2, timesa and the fields after them are assigned apart, with the derived values.
constexpr Field kPastRaceFields[] = {
    {1, 12, u"RACECD"},    {1, 2, u"BASYOCD"},    {7, 2, u"kai"},        {9, 2, u"KAISAI"},
    {11, 2, u"RACE"},      {13, 4, u"ne"},        {17, 2, u"ga"},        {19, 2, u"hi"},
    {21, 2, u"youbi"},     {23, 1, u"KOURYU"},    {24, 1, u"CYUTI"},     {25, 1, u"IPNTOK"},
    {26, 1, u"HIRSYO"},    {27, 3, u"JUKAIS", Conv::Number},              {30, 30, u"TOKU15"},
    {60, 14, u"TOKU7"},    {74, 1, u"grade"},     {75, 2, u"BEBAHNCD"},  {77, 18, u"BEBAHN"},
    {95, 2, u"JYOHUK1"},   {97, 2, u"JYOHUK2"},   {99, 1, u"NSEIGEN"},   {100, 1, u"JYONS"},
    {101, 5, u"JYOKEN1"},  {106, 2, u"KUMI1"},    {108, 1, u"IJYOIKA"},  {109, 5, u"JYOKEN2"},
    {114, 2, u"KUMI2"},    {116, 1, u"SHIBADA"},  {117, 1, u"USA"},      {118, 1, u"UTISOTO"},
    {119, 1, u"COUrsE"},   {120, 4, u"KYORI"},    {124, 2, u"TOSU"},     {126, 2, u"TRITOS"},
    {128, 1, u"pace"},     {129, 1, u"TENKI"},    {130, 1, u"baba"},     {131, 1, u"SEED"},
    {132, 20, u"KBAMEI"},  {152, 1, u"WAKBAN", Conv::Number},             {153, 2, u"umaban", Conv::Number},
    {155, 2, u"gate", Conv::Number},              {157, 2, u"UMAKICD"},  {159, 1, u"SEIBET"},
    {160, 2, u"NENREI"},   {162, 40, u"banusi"},  {202, 20, u"BBANUSI"}, {242, 1, u"BLINK"},
    {243, 3, u"kinryo"},   {246, 3, u"BATAI", Conv::Number},              {249, 3, u"ZOUGEN"},
    {252, 3, u"SPSISU", Conv::Number},            {255, 5, u"BKISYCD"},  {260, 32, u"kisyu"},
    {292, 8, u"BKISYU"},   {300, 1, u"TOUZAI"},   {301, 2, u"KISYOZOK"}, {303, 5, u"BKKYUSCD"},
    {308, 1, u"MINARAI"},  {309, 1, u"KAWARIF"},  {310, 5, u"BKYUSCD"},  {315, 32, u"kyusya"},
    {347, 8, u"BKYUSYA"},  {355, 2, u"KYSYOZOK"}, {357, 1, u"RTMKMM"},   {358, 1, u"BYOSO"},
    {359, 1, u"yoso"},     {360, 2, u"ninki"},    {362, 5, u"odds"},     {367, 2, u"CYAKJUN"},
    {369, 2, u"CYAKFUK"},  {371, 2, u"NYUCYAK"},  {373, 1, u"TKESIF"},   {400, 1, u"TKKFLG"},
    {401, 8, u"TKKSKYCD"}, {409, 8, u"TKNEGAHI"}, {417, 6, u"TKBASYO"},  {423, 2, u"TKCOUrsE"},
    {425, 2, u"TKBABA"},   {427, 6, u"TK8F"},     {433, 6, u"TK7F"},     {439, 6, u"TK6F"},
    {445, 6, u"TK5F"},     {451, 6, u"TK4F"},     {457, 6, u"TK3F"},     {463, 6, u"TK1F"},
    {469, 1, u"TKNANBU"},  {470, 6, u"TKASIRO"},  {476, 1, u"TKYAJIR"},  {477, 40, u"TKZF"},
};

constexpr Field kFinishFields[] = {
    {374, 1, u"RECNIN"}, {375, 4, u"KTIME"}, {379, 2, u"CYAKUS1"}, {381, 1, u"CYAKUS2"},
};

constexpr Field kAfterTimeFields[] = {
    {385, 3, u"UZENH3"},  {388, 3, u"UKOUH3"},  {391, 2, u"TUKA1", Conv::Number},
    {393, 2, u"TUKA2", Conv::Number},           {395, 2, u"TUKA3", Conv::Number},
    {397, 2, u"TUKA4", Conv::Number},           {399, 1, u"ITID4"},
    {517, 30, u"BM1OR2"}, {547, 4, u"BM1OR2TIME"},
};

constexpr int kFirstBlock = 1065;
constexpr int kBlockSize = 590;

double strictNumber(const QString& text, const QString& column)
{
    double value = 0;
    if (!ReadsAsNumber(text, &value))
        throw FieldError(u"「"_s + column + u"」の値「"_s + text + u"」が数値ではありません。"_s);
    return value;
}

// Whole weeks from the last race to the file's time, a remainder of four days or more
// counting as one more week.
int weeksSinceLastRace(const QString& lastRace, const QDateTime& fileTime)
{
    const QDate date = QDate::fromString(lastRace, u"yyyyMMdd"_s);
    if (!date.isValid() || lastRace.size() != 8)
        throw FieldError(u"前走の日付「"_s + lastRace + u"」が正しい日付ではありません。"_s);
    const double days = double(date.startOfDay().msecsTo(fileTime)) / 86'400'000.0;
    return int(std::floor((days + 3.0) / 7.0));
}

// Running style: the style with the most counted races; equal counts go to the front runner
// over the stalker, the stalker over the closer, the closer over the deep closer. Each entry's
// key is its count followed by its label, whose leading digit ranks the styles.
QString runningStyle(const std::array<int, 4>& counts)
{
    static const char16_t* const labels[4] = {u"4逃", u"3先", u"2差", u"1追"};
    std::array<QString, 4> keys;
    std::array<int, 4> entry{0, 1, 2, 3};
    for (int i = 0; i < 4; ++i)
        keys[i] = QString::number(counts[i]) + QString::fromUtf16(labels[i]);
    for (int i = 0; i < 3; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            if (keys[entry[i]] < keys[entry[j]])
                std::swap(entry[i], entry[j]);
        }
    }
    return QString::fromUtf16(labels[entry[0]]).right(1);
}

// The places of the columns that follow the layouts' own in the two tables' inserts.
constexpr int kHorseFieldCount = int(std::size(kHorseFields));
constexpr int kRoteColumn = kHorseFieldCount;
constexpr int kBestColumn = kHorseFieldCount + 1;
constexpr int kSpeedColumn = kHorseFieldCount + 2; // SPSISU1 to SPSISU5
constexpr int kMarginColumn = kHorseFieldCount + 7;
constexpr int kStyleColumn = kHorseFieldCount + 8;

constexpr int kHorseColumn = int(std::size(kPastRaceFields));
constexpr int kFinishColumn = kHorseColumn + 1;
constexpr int kTimeColumn = kFinishColumn + int(std::size(kFinishFields));
constexpr int kAfterTimeColumn = kTimeColumn + 1;
constexpr int kClassColumn = kAfterTimeColumn + int(std::size(kAfterTimeFields));

std::vector<QString> horseColumns()
{
    std::vector<QString> columns;
    appendColumns(columns, kHorseFields);
    columns.insert(columns.end(), {u"ROTE"_s, u"SPSISU0"_s, u"SPSISU1"_s, u"SPSISU2"_s, u"SPSISU3"_s, u"SPSISU4"_s,
                                   u"SPSISU5"_s, u"前走タイム差"_s, u"kyakusitsu"_s});
    return columns;
}

std::vector<QString> pastRaceColumns()
{
    std::vector<QString> columns;
    appendColumns(columns, kPastRaceFields);
    columns.push_back(u"UMACD"_s);
    appendColumns(columns, kFinishFields);
    columns.push_back(u"timesa"_s);
    appendColumns(columns, kAfterTimeFields);
    columns.push_back(u"JKIGO"_s);
    return columns;
}

// The first byte of past race block i (1 to 5).
constexpr int blockStart(int i)
{
    return kFirstBlock + kBlockSize * (i - 1);
}

// ---- Decoding: the record's fields into the two tables' rows, checked and converted.

// The record's keys: the horse code, and the race code of every block that is not blank
// (a blank one means "no race").
void requireKeys(const Record& record, const QString& horse)
{
    RequireHorseCode(horse, u"UMACD"_s);
    for (int i = 1; i <= 5; ++i) {
        const int s = blockStart(i);
        if (!record.isBlank(s, 12))
            RequireRaceCode(record.text(s, 12), QString::number(i) + u" 走前の RACECD"_s);
    }
}

// What the horse's own row takes from a past race besides its W_SEI2 row.
struct DecodedRace
{
    qint32 speed = 0; // SPSISU
    // The last race only, when the horse did not win it: the margin behind the winner (timesa)
    // as the record spells it and as a number.
    std::optional<QString> marginText;
    double margin = 0;
};

// Past race block i (first byte s) of the horse into its W_SEI2 row: the block's fields, the
// horse's code, the finish, the margin ("000" when blank) and the fields after it. The last
// race's finish and margin are read as numbers between the two, where a bad one stops the record.
DecodedRace decodePastRace(const Record& record, int i, int s, std::string_view horse, db::InsertRow& race)
{
    DecodedRace decoded;
    race.clear();
    setFields(race, 0, record, kPastRaceFields, s);
    race.setText(kHorseColumn, horse);
    decoded.speed = LongOrZero(record.bytes(s + 251, 3), u"SPSISU");
    setFields(race, kFinishColumn, record, kFinishFields, s);
    QString timesa = record.text(s + 381, 3);
    if (timesa.trimmed().isEmpty())
        timesa = u"000"_s;
    race.setText(kTimeColumn, timesa);
    if (i == 1 && strictNumber(record.text(s + 366, 2), u"CYAKJUN"_s) != 1) {
        decoded.margin = strictNumber(timesa, u"timesa"_s);
        decoded.marginText = timesa;
    }
    setFields(race, kAfterTimeColumn, record, kAfterTimeFields, s);
    return decoded;
}

// ---- Derived fields: what the horse's and its races' rows are given beyond the record's fields.

// The race's class mark (JKIGO): G1 to G3 by its grade, else the name of its condition code.
QString classMark(const Record& record, int s)
{
    const QString grade = record.text(s + 73, 1);
    if (grade == u"0")
        return u"G1"_s;
    if (grade == u"1")
        return u"G2"_s;
    if (grade == u"2")
        return u"G3"_s;
    return GetCodeName(u"JKIGO"_s, record.text(s + 100, 5));
}

// The running style's counts over every race of the record (front runner, stalker, closer,
// deep closer), from the position at the fourth corner.
std::array<int, 4> styleCounts(const Record& record)
{
    std::array<int, 4> counts{};
    for (int i = 1; i <= 5; ++i) {
        const int s = blockStart(i);
        if (record.isBlank(s, 12))
            continue;
        const int corner = int(LeadingNumber(record.text(s + 396, 2)));
        if (corner == 1)
            ++counts[0];
        else if (corner >= 2 && corner <= 5)
            ++counts[1];
        else if (corner >= 6 && corner <= 9)
            ++counts[2];
        else if (corner >= 10)
            ++counts[3];
    }
    return counts;
}

// The horse's columns worked out from its races: the best speed index (SPSISU0, from the
// column's default 0) and each race's (SPSISU1 to 5, by block; none for a race not written),
// the last race's margin (capped at 30) and the running style.
void setDerivedHorseColumns(db::InsertRow& horseRow, const std::array<std::optional<DecodedRace>, 5>& races,
                            const std::array<int, 4>& styles)
{
    double best = 0;
    for (int i = 1; i <= 5; ++i) {
        const std::optional<DecodedRace>& race = races[std::size_t(i - 1)];
        if (!race)
            continue;
        if (race->speed > best)
            best = race->speed;
        horseRow.setInteger(kSpeedColumn + i - 1, race->speed);
    }
    horseRow.setReal(kBestColumn, best);
    if (const std::optional<DecodedRace>& last = races[0]; last && last->marginText) {
        if (last->margin > 30)
            horseRow.setInteger(kMarginColumn, 30);
        else
            horseRow.setText(kMarginColumn, *last->marginText);
    }
    horseRow.setText(kStyleColumn, runningStyle(styles));
}

} // namespace

ImportOutcome LoadUmaFile(ImportProgress& progress)
{
    db::Database& db = *gDb;
    progress.setRange(0, 100);
    emptyTables(db, {u"W_UMA", u"W_SEI2"});

    const RecordFile file(WorkFilePath(u"qdr_uma.rx2"_s), kUmaRecordSize);
    if (!file.exists()) {
        tellMissing(u"出馬表"_s, u"qdr_uma.rx2"_s);
        return ImportOutcome::Missing;
    }
    if (file.length() == 0) {
        tellEmpty(u"出馬表"_s, file.fileName());
        return ImportOutcome::Empty;
    }
    const int expected = file.expectedCount();
    const QDateTime fileTime = file.lastModified();
    QHash<QString, int> weeksByDate;

    // The keys of the two tables' unique indexes, looked up before a row is made.
    db::Statement horseStored(db, u"SELECT 1 FROM W_UMA WHERE UMACD = ? LIMIT 1"_s);
    db::Statement pastRaceStored(db, u"SELECT 1 FROM W_SEI2 WHERE RACECD = ? AND UMACD = ? LIMIT 1"_s);
    const auto stored = [](db::Statement& lookup, std::initializer_list<std::string_view> keys) {
        lookup.reset();
        int n = 1;
        for (std::string_view key : keys)
            lookup.bindText(n++, key);
        const bool found = lookup.step();
        lookup.reset();
        return found;
    };
    db::Inserter horses(db, u"W_UMA"_s, horseColumns());
    db::Inserter pastRaces(db, u"W_SEI2"_s, pastRaceColumns());
    db::InsertRow horseRow;
    std::array<db::InsertRow, 5> raceRows;

    return forEachRecord(db, file, [&](const Record& record, int index) {
        const int c = index + 1;
        progress.setValue(progressPercent(c, expected));
        progress.processEvents();

        const QString horse = record.text(1, 7);
        requireKeys(record, horse);
        int rote = 0;
        if (!record.isBlank(1077, 8)) {
            // The horses of a day ran their last races on a few dates: each is worked out once.
            const QString lastRace = record.text(1077, 8);
            auto known = weeksByDate.constFind(lastRace);
            rote = known != weeksByDate.cend() ? *known
                                                : *weeksByDate.insert(lastRace, weeksSinceLastRace(lastRace, fileTime));
        }
        const QByteArray horseUtf8 = horse.toUtf8();
        if (stored(horseStored, {viewOf(horseUtf8)}))
            return;

        // Everything is converted before anything is written, so a bad field leaves nothing
        // of this horse behind.
        horseRow.clear();
        setFields(horseRow, 0, record, kHorseFields);
        progress.setStatus(record.text(8, 30));
        int raceCount = 0;
        QStringList raceCodes;
        std::array<std::optional<DecodedRace>, 5> races; // by block; none for a race not written
        for (int i = 1; i <= 5; ++i) {
            const int s = blockStart(i);
            if (record.isBlank(s, 12))
                continue;
            const QString raceCode = record.text(s, 12);
            if (raceCodes.contains(raceCode) || stored(pastRaceStored, {viewOf(raceCode.toUtf8()), viewOf(horseUtf8)}))
                continue;
            db::InsertRow& race = raceRows[std::size_t(raceCount)];
            races[std::size_t(i - 1)] = decodePastRace(record, i, s, viewOf(horseUtf8), race);
            race.setText(kClassColumn, classMark(record, s));
            ++raceCount;
            raceCodes << raceCode;
        }
        horseRow.setInteger(kRoteColumn, rote);
        setDerivedHorseColumns(horseRow, races, styleCounts(record));

        for (int r = 0; r < raceCount; ++r)
            pastRaces.insert(raceRows[std::size_t(r)]);
        horses.insert(horseRow);
    });
}

} // namespace rfpro
