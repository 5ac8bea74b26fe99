// SPDX-License-Identifier: GPL-3.0-or-later
// The sample day is read back here by byte positions written out in this file, not by any
// layout table of the program, so a misplaced field in the generator shows up as a mismatch.

#include "codes/codenames.h"
#include "sampleday/sampleday.h"
#include "sampleday/season.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <iconv.h>

#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace rfpro::sample {
namespace {

// Checks the generated sample meeting day, its season of following days and the file writer by
// reading each fixed-size record back at byte positions hard-coded here. NormalDay, MaximalDay and
// Season build their data once in function-local statics, and every test reads those shared const
// copies. Day slices the four byte arrays into records and indexes horse records by the seven-byte
// code at their start. At, NumberAt and TextAt read fields by one-based position, and TextAt also
// requires a strict CP932 decode. ExpectConsistentPastRaces serves both the day tests and the
// season test, checking past-race blocks against a meeting date the caller passes in.
const SampleFiles& NormalDay()
{
    // Built on the first call and reused by every later call, so the whole suite generates the
    // default day only once.
    static const SampleFiles files = MakeSampleDay({});
    return files;
}

const SampleFiles& MaximalDay()
{
    // The designated initializer sets only maximal; every other option keeps its default, as with
    // NormalDay's empty braces.
    static const SampleFiles files = MakeSampleDay({.maximal = true});
    return files;
}

// Splits a file into consecutive records of size bytes. The loop stops when fewer than size bytes
// remain, so a trailing partial record is dropped rather than returned short. For example, a
// 25-byte file with size 10 yields two records.
std::vector<QByteArray> Records(const QByteArray& file, int size)
{
    std::vector<QByteArray> records;
    for (qsizetype at = 0; at + size <= file.size(); at += size)
        records.push_back(file.mid(at, size));
    return records;
}

// Bytes `pos` (from 1) to `pos + len - 1` of a record.
QByteArray At(const QByteArray& record, int pos, int len)
{
    // mid takes a zero-based index, hence pos - 1. A position past the record's end gives a
    // shorter or empty array rather than an error.
    return record.mid(pos - 1, len);
}

// trimmed strips the blank padding, and toInt yields 0 for a blank or non-numeric field, so an
// empty field reads the same as a literal zero.
int NumberAt(const QByteArray& record, int pos, int len)
{
    return At(record, pos, len).trimmed().toInt();
}

// Strict CP932 decoding: false for an invalid byte sequence or a double-byte character cut short.
bool DecodeCp932(const QByteArray& bytes, QString* text = nullptr)
{
    // iconv_open signals failure with the (iconv_t)-1 sentinel, so the check compares against that
    // cast value rather than null.
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("no CP932 converter");
    // iconv advances a non-const input pointer, so the bytes are copied into a local buffer it may
    // move through.
    QByteArray in = bytes;
    // Each CP932 byte, whether single or half of a double-byte pair, decodes to at most three
    // UTF-8 bytes, so this buffer cannot run short.
    QByteArray out(bytes.size() * 3 + 1, '\0');
    char* from = in.data();
    size_t fromLeft = size_t(in.size());
    char* to = out.data();
    size_t toLeft = size_t(out.size());
    // A single call converts the whole input. It returns (size_t)-1 for an invalid sequence and
    // also for a double-byte character left incomplete at the end, which is how a lead byte cut
    // off by a field boundary counts as a failure.
    const bool ok = iconv(cd, &from, &fromLeft, &to, &toLeft) != size_t(-1);
    iconv_close(cd);
    // Only the bytes actually written are converted: out.size() minus the remaining toLeft. text
    // is left untouched when decoding fails.
    if (ok && text)
        *text = QString::fromUtf8(out.constData(), out.size() - qsizetype(toLeft));
    return ok;
}

// A decode failure is recorded as a non-fatal failure naming the field, and an empty string comes
// back so the caller's own checks still run.
QString TextAt(const QByteArray& record, int pos, int len)
{
    QString text;
    EXPECT_TRUE(DecodeCp932(At(record, pos, len), &text)) << "bytes " << pos << "+" << len;
    return text.trimmed();
}

// First byte of past-race block i (1 to 5) of a horse record.
int Block(int i)
{
    // Blocks are 590 bytes apart, starting at byte 1065. So Block(1) is 1065 and Block(5) is 1065
    // + 4 * 590 = 3425; callers add offsets within a block to these starts.
    return 1065 + 590 * (i - 1);
}

// Runner records and horse records by horse code.
struct Day
{
    // One entry per fixed-size record, in file order; the tests expect odds[k] to belong to
    // races[k].
    std::vector<QByteArray> races, runners, horses, odds;
    // Keyed by the first seven bytes of each horse record. A duplicated code keeps only the later
    // record, which is why the uniqueness test counts codes over horses rather than over this map.
    std::map<QByteArray, QByteArray> horseByCode;

    // Record sizes come from the sample-day header, while every field position used against these
    // records is written out in this file.
    explicit Day(const SampleFiles& files)
        : races(Records(files.races, kRaceRecordSize))
        , runners(Records(files.runners, kRunnerRecordSize))
        , horses(Records(files.horses, kHorseRecordSize))
        , odds(Records(files.odds, kOddsRecordSize))
    {
        for (const QByteArray& horse : horses)
            horseByCode[At(horse, 1, 7)] = horse;
    }

    // Linear search on the twelve-byte race code and the two-digit horse number at byte 24. When
    // nothing matches it throws out_of_range naming both, which gtest reports as a failure of the
    // calling test.
    const QByteArray& runner(const char* raceCode, int number) const
    {
        for (const QByteArray& r : runners) {
            if (At(r, 1, 12) == raceCode && NumberAt(r, 24, 2) == number)
                return r;
        }
        throw std::out_of_range(std::string("no runner ") + raceCode + " " + std::to_string(number));
    }
    // Follows the runner's seven-byte horse code at byte 26 into horseByCode; map::at throws
    // out_of_range if that horse record is absent.
    const QByteArray& horseOf(const char* raceCode, int number) const
    {
        return horseByCode.at(At(runner(raceCode, number), 26, 7));
    }
};

// ---- Record writer -------------------------------------------------------------------------

TEST(RecordWriter, PlacesFieldsAtTheirBytePositions)
{
    // A fresh 20-byte writer is all blanks. As the expected bytes show, text pads on the right
    // with blanks, digits pads on the left with zeros, and number pads on the left with blanks.
    RecordWriter w(20);
    w.text(1, 5, QStringLiteral("AB"));
    w.digits(6, 5, 123);
    w.number(11, 3, 85);
    w.raw(14, QByteArrayLiteral("*-"));
    w.text(16, 5, QStringLiteral("サンプル")); // 8 bytes into 5: two characters and a space
    // The tail is the CP932 bytes of the first two characters plus one blank. A third double-byte
    // character would need bytes 20 and 21, so the fit stops at whole characters. The 5 passed to
    // QByteArray gives the literal its exact length.
    EXPECT_EQ(w.bytes(), QByteArray("AB   00123 85*-") + QByteArray("\x83\x54\x83\x93 ", 5));
    EXPECT_EQ(w.size(), 20);
}

TEST(RecordWriter, EncodesCp932Extensions)
{
    // Characters outside plain Shift_JIS must map to their CP932 extension codes, not fail.
    EXPECT_EQ(ToCp932(QStringLiteral("Ⅱ①髙﨑’")), QByteArray("\x87\x55\x87\x40\xFB\xFC\xFA\xB1\x81\x66"));
    // Width 3 takes one two-byte character. The second character would split across the end, so it
    // is dropped and one blank pads the field.
    EXPECT_EQ(FitCp932(QStringLiteral("髙橋"), 3), QByteArray("\xFB\xFC "));
    // An empty string pads to the full width with blanks.
    EXPECT_EQ(FitCp932(QString(), 2), QByteArray("  "));
}

TEST(RecordWriter, RefusesWhatDoesNotFit)
{
    RecordWriter w(10);
    // Positions start at 1, so 0 is out of range; the next call's bytes 8 to 11 overrun a 10-byte
    // record.
    EXPECT_THROW(w.text(0, 1, QStringLiteral("A")), std::out_of_range);
    EXPECT_THROW(w.text(8, 4, QStringLiteral("A")), std::out_of_range);
    // Two raw bytes at byte 10 would need byte 11.
    EXPECT_THROW(w.raw(10, QByteArrayLiteral("AB")), std::out_of_range);
    // Out-of-range positions throw out_of_range, while values that cannot be written in the width
    // throw invalid_argument: 100 needs three digits, and -1 has no unsigned digit form.
    EXPECT_THROW(w.digits(1, 2, 100), std::invalid_argument);
    EXPECT_THROW(w.digits(1, 2, -1), std::invalid_argument);
    EXPECT_THROW(w.number(1, 2, 100), std::invalid_argument);
    EXPECT_THROW(w.text(1, 4, QStringLiteral("\U0001F40E")), std::invalid_argument); // not in CP932
    EXPECT_EQ(w.bytes(), QByteArray(10, ' ')) << "a refused write leaves the record unchanged";
}

// ---- Sizes and counts ----------------------------------------------------------------------

struct DayShape
{
    // True selects MaximalDay, false NormalDay.
    bool maximal;
    // Expected number of race records.
    int races;
    int runners; // 0: whatever the race records' runner counts add up to
};

// gtest uses this overload to name a parameter in failure output; without it the struct would be
// printed as raw bytes.
void PrintTo(const DayShape& shape, std::ostream* os)
{
    *os << (shape.maximal ? "maximal day" : "ordinary day");
}

class SampleDayShape : public ::testing::TestWithParam<DayShape>
{
};

TEST_P(SampleDayShape, FilesHoldWholeRecordsOfOneMeetingDay)
{
    const SampleFiles& files = GetParam().maximal ? MaximalDay() : NormalDay();
    // A length that is not a whole multiple would have its remainder dropped silently by Records.
    // ASSERT ends the test here, because the counts below would mean nothing.
    ASSERT_EQ(files.races.size() % kRaceRecordSize, 0);
    ASSERT_EQ(files.runners.size() % kRunnerRecordSize, 0);
    ASSERT_EQ(files.horses.size() % kHorseRecordSize, 0);
    ASSERT_EQ(files.odds.size() % kOddsRecordSize, 0);
    const Day day(files);
    ASSERT_EQ(int(day.races.size()), GetParam().races);
    // One odds record per race.
    ASSERT_EQ(day.odds.size(), day.races.size());

    // Sums the two-digit runner count at byte 337 of each race, to compare afterwards with the
    // number of runner records.
    int runners = 0;
    for (size_t k = 0; k < day.races.size(); ++k) {
        const QByteArray& race = day.races[k];
        runners += NumberAt(race, 337, 2);
        EXPECT_EQ(At(race, 13, 8), "20020105");
        EXPECT_EQ(At(race, 3, 8), "20020101") << "year, meeting 1, day 1 of the venue";
        EXPECT_EQ(At(day.odds[k], 1, 12), At(race, 1, 12)) << "odds records follow the races";
        EXPECT_EQ(At(day.odds[k], 13, 8), "20020105");
        EXPECT_EQ(NumberAt(day.odds[k], 110, 2), NumberAt(race, 337, 2));
        // The post time is five bytes in HH:MM form. Byte-wise comparison works because both
        // bounds share that fixed format, and post[2] == ':' rejects other five-byte strings that
        // fall in range.
        const QByteArray post = At(race, 332, 5);
        EXPECT_TRUE(post >= "10:00" && post <= "16:25" && post[2] == ':') << post.constData();
        const int distance = NumberAt(race, 109, 4);
        EXPECT_TRUE(distance >= 1000 && distance <= 3600) << distance;
    }
    EXPECT_EQ(int(day.runners.size()), runners);
    // Zero skips this check, so the ordinary day only needs its sum to match its runner records.
    if (GetParam().runners) {
        EXPECT_EQ(runners, GetParam().runners);
    }

    // Venues in the order 中山, 京都, 小倉, each with its races numbered 1, 2, 3 ... in order.
    QByteArray venues;
    // A race numbered 1 starts a venue and appends its two-byte code. Any other race must follow
    // the previous record's number by one, which keeps each venue's races consecutive and in
    // order.
    for (size_t k = 0; k < day.races.size(); ++k) {
        const QByteArray venue = At(day.races[k], 1, 2);
        const int raceNo = NumberAt(day.races[k], 11, 2);
        if (raceNo == 1)
            venues += venue;
        else
            EXPECT_EQ(NumberAt(day.races[k - 1], 11, 2), raceNo - 1);
    }
    // Three two-byte venue codes, in the order the race file must list them.
    EXPECT_EQ(venues, "050003");
}

// The maximal day has 36 races and 3 * 12 * 18 = 648 runners, an average of 18 per race, the
// largest field the ordinary-day test accepts.
INSTANTIATE_TEST_SUITE_P(Days, SampleDayShape,
                         ::testing::Values(DayShape{false, 35, 0}, DayShape{true, 36, 3 * 12 * 18}));

TEST(SampleDay, OrdinaryDayHasTheFieldSizesTheOddsLayoutsNeed)
{
    const Day day(NormalDay());
    // std::map value-initialises missing counts, so sizes[9] reads 0 when no race has 9 runners.
    std::map<int, int> sizes;
    for (const QByteArray& race : day.races) {
        const int runners = NumberAt(race, 337, 2);
        EXPECT_TRUE(runners >= 8 && runners <= 18) << runners;
        ++sizes[runners];
    }
    // At least one field of 8 and one of 9, at least five of 16 to 18, and at least one of 18.
    // This exercises both odds layouts and the boundary between them.
    EXPECT_GE(sizes[8], 1);
    EXPECT_GE(sizes[9], 1);
    EXPECT_GE(sizes[16] + sizes[17] + sizes[18], 5);
    EXPECT_GE(sizes[18], 1);
}

// ---- Runners and horses --------------------------------------------------------------------

class SampleDayBothDays : public ::testing::TestWithParam<bool>
{
protected:
    // true selects the maximal day; the instantiation below names the cases Normal and Maximal.
    const SampleFiles& files() const { return GetParam() ? MaximalDay() : NormalDay(); }
};

TEST_P(SampleDayBothDays, EveryRunnersHorseIsInTheHorseFileOnce)
{
    const Day day(files());
    // Counts are taken over the horse records themselves, so a duplicated code shows as 2 even
    // though horseByCode keeps only one record.
    std::map<QByteArray, int> inHorseFile;
    for (const QByteArray& horse : day.horses)
        ++inHorseFile[At(horse, 1, 7)];
    std::set<QByteArray> runnersHorses;
    for (const QByteArray& runner : day.runners) {
        const QByteArray code = At(runner, 26, 7);
        // set::insert returns false in second for a repeat, which catches a horse entered in two
        // races.
        EXPECT_TRUE(runnersHorses.insert(code).second) << "a horse runs twice: " << code.constData();
        // ASSERT stops here, because the following lines call horseByCode.at, which would throw
        // for a missing code.
        ASSERT_EQ(inHorseFile[code], 1) << code.constData();
        // The runner record repeats its horse's name, trainer code and age at different byte
        // positions than the horse record uses.
        EXPECT_EQ(TextAt(runner, 33, 30), TextAt(day.horseByCode.at(code), 8, 30));
        EXPECT_EQ(At(runner, 207, 5), At(day.horseByCode.at(code), 489, 5)) << "trainer";
        EXPECT_EQ(At(runner, 66, 2), At(day.horseByCode.at(code), 96, 2)) << "age";
    }
    // Runner codes are unique and each appears in the horse file, so equal sizes mean every horse
    // record has a runner.
    EXPECT_EQ(runnersHorses.size(), day.horses.size()) << "a horse without a runner";

    std::set<QString> names;
    for (const QByteArray& horse : day.horses) {
        const QString name = TextAt(horse, 8, 30);
        EXPECT_TRUE(names.insert(name).second) << "horse name twice: " << name.toStdString();
        // Counted in QString UTF-16 units after trimming, so each full-width character counts as
        // one.
        EXPECT_TRUE(name.size() >= 2 && name.size() <= 9) << name.toStdString();
        // The birth year at byte 78 plus the age at byte 96 must give the meeting year.
        EXPECT_EQ(NumberAt(horse, 78, 4) + NumberAt(horse, 96, 2), 2002) << "birth year and age";
    }
}

TEST_P(SampleDayBothDays, RacesHaveNumberedFramedRunnersWithDistinctJockeys)
{
    const Day day(files());
    std::map<QByteArray, QByteArray> jockeyName, trainerName;
    // emplace leaves an existing entry unchanged and returns it, so the first name seen for a code
    // wins and any later, different name fails.
    auto sameName = [](std::map<QByteArray, QByteArray>& names, const QByteArray& code, const QByteArray& name) {
        const auto [at, added] = names.emplace(code, name);
        EXPECT_EQ(at->second, name) << "code " << code.constData() << " with two names";
    };
    for (const QByteArray& race : day.races) {
        const int n = NumberAt(race, 337, 2);
        std::set<int> numbers;
        std::set<QByteArray> jockeys;
        // All runners are scanned for each race and matched on the twelve-byte race code.
        for (const QByteArray& r : day.runners) {
            if (At(r, 1, 12) != At(race, 1, 12))
                continue;
            numbers.insert(NumberAt(r, 24, 2));
            // Jockey codes at byte 152 must be distinct within one race.
            EXPECT_TRUE(jockeys.insert(At(r, 152, 5)).second)
                << "a jockey rides twice in " << At(race, 1, 12).constData();
            sameName(jockeyName, At(r, 152, 5), At(r, 189, 8));
            sameName(trainerName, At(r, 207, 5), At(r, 244, 8));
            const int weight = NumberAt(r, 149, 3);
            EXPECT_TRUE(weight >= 480 && weight <= 600) << weight;
        }
        // Together, the count and the largest number ask for horse numbers 1 to n. The empty check
        // keeps rbegin from being dereferenced for a race with no runner records.
        EXPECT_EQ(int(numbers.size()), n);
        EXPECT_EQ(numbers.empty() ? 0 : *numbers.rbegin(), n);
    }
    // Past-race blocks feed the same jockey map, using the code at block offset 254 and the name
    // at 291. A code must therefore keep one name across today's runners and every horse's
    // history; blocks with a blank race code are skipped.
    for (const QByteArray& horse : day.horses) {
        for (int i = 1; i <= 5; ++i) {
            const int s = Block(i);
            if (!At(horse, s, 12).trimmed().isEmpty())
                sameName(jockeyName, At(horse, s + 254, 5), At(horse, s + 291, 8));
        }
    }
}

// Frames by horse number and field size: one frame each up to 8 runners, then the later frames
// take the extra horses.
TEST_P(SampleDayBothDays, FramesFollowHorseNumbersAndFieldSize)
{
    struct FrameCase
    {
        int runners, number, frame;
    };
    // Each entry is field size, horse number, expected frame. With 9 runners, numbers 8 and 9
    // share frame 8; with 16, each frame holds two, so number 3 is in frame 2.
    static constexpr FrameCase kCases[] = {
        {8, 1, 1},   {8, 8, 8},   {9, 7, 7},   {9, 8, 8},   {9, 9, 8},   {10, 6, 6},  {10, 7, 7},  {10, 9, 8},
        {12, 4, 4},  {12, 5, 5},  {12, 6, 5},  {12, 12, 8}, {16, 1, 1},  {16, 2, 1},  {16, 3, 2},  {16, 16, 8},
        {17, 14, 7}, {17, 15, 8}, {17, 17, 8}, {18, 12, 6}, {18, 13, 7}, {18, 15, 7}, {18, 16, 8}, {18, 18, 8},
    };
    const Day day(files());
    int checked = 0;
    for (const QByteArray& r : day.runners) {
        // Looks up the field size of the runner's race. It returns 0 if no race matches; no case
        // has 0 runners, so such a runner goes unchecked.
        const int n = [&] {
            for (const QByteArray& race : day.races) {
                if (At(race, 1, 12) == At(r, 1, 12))
                    return NumberAt(race, 337, 2);
            }
            return 0;
        }();
        for (const FrameCase& c : kCases) {
            if (c.runners == n && c.number == NumberAt(r, 24, 2)) {
                // The frame is the single digit at byte 23.
                EXPECT_EQ(NumberAt(r, 23, 1), c.frame) << n << " runners, number " << c.number;
                ++checked;
            }
        }
    }
    // Only field sizes and numbers listed in the table are checked. The minimum count guards
    // against a day whose fields miss the table: 15 on the ordinary day, 5 on the maximal one.
    EXPECT_GE(checked, GetParam() ? 5 : 15);
}

// Past races: newest first, within the year before the meeting, and the same race code means
// the same race for every horse that ran in it. Returns the number of past-race blocks.
int ExpectConsistentPastRaces(const Day& day, const QDate& meeting)
{
    // What the first horse seen reported for one past race, plus the finishing positions and horse
    // numbers already claimed in it.
    struct Seen
    {
        QByteArray facts;
        std::set<int> positions, numbers;
    };
    // Keyed by race code across all horses, so two horses from the same past race are checked
    // against each other.
    std::map<QByteArray, Seen> races;
    int blocks = 0;
    for (const QByteArray& horse : day.horses) {
        // Each block must be older than the one before it. The first block is compared with the
        // meeting date itself, so a past race on the meeting day fails.
        QDate newer = meeting;
        // Once a block is empty, any later filled block is an error: blocks fill from 1 with no
        // gaps.
        bool ended = false;
        for (int i = 1; i <= 5; ++i) {
            const int s = Block(i);
            if (At(horse, s, 12).trimmed().isEmpty()) {
                ended = true;
                continue;
            }
            ++blocks;
            EXPECT_FALSE(ended) << "a race after an empty block";
            // The eight characters after the race code. fromString returns an invalid date for
            // malformed text, which is reported, and the block is then skipped.
            const QDate date = QDate::fromString(QString::fromLatin1(At(horse, s + 12, 8)), QStringLiteral("yyyyMMdd"));
            EXPECT_TRUE(date.isValid());
            if (!date.isValid())
                continue;
            EXPECT_LT(date, newer);
            // A fixed lower bound that does not move with meeting, so every season day uses the
            // same one.
            EXPECT_GE(date, QDate(2001, 1, 5));
            newer = date;
            const QByteArray code = At(horse, s, 12);
            // Bytes 3 to 6 of the race code must equal the race's year.
            EXPECT_EQ(At(code, 3, 4), QByteArray::number(date.year()));
            const int runners = NumberAt(horse, s + 123, 2);
            const int position = NumberAt(horse, s + 366, 2);
            const int popularity = NumberAt(horse, s + 359, 2);
            Seen& seen = races[code];
            const QByteArray facts = At(horse, s + 12, 8) + At(horse, s + 115, 12) + At(horse, s + 100, 5);
            // The first horse seen fixes the date and the fields at offsets 115 and 100; every
            // later horse in that race must repeat them exactly.
            if (seen.facts.isEmpty())
                seen.facts = facts;
            EXPECT_EQ(seen.facts, facts) << "race " << code.constData() << " told two ways";
            // A horse number may appear only once across all horses listing the same past race,
            // scratched or not.
            EXPECT_TRUE(seen.numbers.insert(NumberAt(horse, s + 152, 2)).second) << code.constData();
            // A scratched horse has no place, times or corners to check, but its number was
            // already counted above.
            if (popularity == 0)
                continue; // scratched
            EXPECT_TRUE(position >= 1 && position <= runners) << position << " of " << runners;
            // Finishing positions must be unique within a race, so a dead heat would fail here.
            EXPECT_TRUE(seen.positions.insert(position).second) << "two horses finished " << position;
            // Four two-digit corner positions at offsets 390, 392, 394 and 396. A blank reads as 0
            // and passes.
            for (int corner = 0; corner < 4; ++corner)
                EXPECT_LE(NumberAt(horse, s + 390 + 2 * corner, 2), runners);
            // Times m ss t: the horse's own, and the winner's (the runner-up's for a winner); their
            // difference is the time difference field, when it is given.
            const QByteArray time = At(horse, s + 374, 4);
            const QByteArray other = At(horse, s + 546, 4);
            // Converts four digits m ss t to tenths: "1345" is 1 * 600 + 34 * 10 + 5 = 945. Any
            // non-digit gives -1, which the checks below reject.
            auto tenths = [](const QByteArray& t) {
                const bool digits = std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
                return digits ? t.left(1).toInt() * 600 + t.mid(1, 2).toInt() * 10 + t.right(1).toInt() : -1;
            };
            EXPECT_GT(tenths(time), 0) << time.constData();
            EXPECT_GT(tenths(other), 0) << other.constData();
            const int seconds = tenths(time) / 10;
            const int distance = NumberAt(horse, s + 119, 4);
            // Plausible for the distance if strictly between 55 and 75 seconds per 1000, using
            // integer division. A distance of 2000 allows 111 to 149 whole seconds.
            EXPECT_TRUE(seconds > distance * 55 / 1000 && seconds < distance * 75 / 1000) << seconds << " s";
            const QByteArray timesa = At(horse, s + 381, 3);
            if (timesa.trimmed().size()) {
                // The gap is positive either way: a winner's gap is the runner-up's time minus its
                // own, anyone else's is its own time minus the winner's. Own 945 against a
                // winner's 940 gives 5 tenths.
                const int gap = position == 1 ? tenths(other) - tenths(time) : tenths(time) - tenths(other);
                EXPECT_EQ(gap, timesa.toInt()) << code.constData();
            }
        }
    }
    // Total filled blocks across all horses.
    return blocks;
}

TEST_P(SampleDayBothDays, PastRacesAreConsistentAcrossHorses)
{
    const Day day(files());
    const int blocks = ExpectConsistentPastRaces(day, QDate(2002, 1, 5));
    // The ordinary day must average at least three filled blocks per horse. On the maximal day the
    // equality below is the stronger check.
    EXPECT_GE(blocks, int(day.horses.size()) * (GetParam() ? 5 : 3));
    if (GetParam()) {
        EXPECT_EQ(blocks, int(day.horses.size()) * 5) << "every horse of the largest day has five past races";
    }
}

// Names the cases Normal and Maximal instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Days, SampleDayBothDays, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Maximal" : "Normal"; });

// ---- Encoding and codes --------------------------------------------------------------------

TEST(SampleDay, TextDecodesFromCp932)
{
    const Day day(NormalDay());
    // Whole-record decoding first: an invalid sequence anywhere in any of the four files fails.
    for (const auto* records : {&day.races, &day.runners, &day.horses, &day.odds}) {
        for (const QByteArray& record : *records)
            ASSERT_TRUE(DecodeCp932(record)) << "a record with an invalid or cut character";
    }
    // Field by field too: a field cut inside a character could otherwise pair its lead byte
    // with the first byte of the next field.
    struct Field
    {
        int pos, len;
    };
    auto decodes = [](const std::vector<QByteArray>& records, std::initializer_list<Field> fields) {
        for (const QByteArray& record : records) {
            for (const Field& f : fields)
                ASSERT_TRUE(DecodeCp932(At(record, f.pos, f.len))) << "field at byte " << f.pos;
        }
    };
    decodes(day.races, {{29, 30}, {59, 14}, {76, 18}, {126, 30}, {159, 8}, {179, 30}, {212, 8}, {234, 30}});
    decodes(day.runners, {{33, 30}, {68, 40}, {108, 20}, {157, 32}, {189, 8}, {212, 32}, {244, 8}, {257, 8},
                          {273, 6}, {326, 6}, {333, 40}, {608, 86}});
    std::vector<Field> horseFields = {{8, 30},   {105, 34}, {146, 34}, {187, 34}, {228, 34},
                                      {344, 40}, {384, 20}, {424, 40}, {464, 20}, {494, 32}, {526, 8}};
    // The twelve past-race text fields are given relative to a block whose first byte is 1, so
    // each is shifted by Block(i) - 1. For example, offset 30 in block 2 is byte 1655 + 29 = 1684.
    for (int i = 1; i <= 5; ++i) {
        for (Field f : {Field{30, 30}, Field{60, 14}, Field{77, 18}, Field{132, 20}, Field{162, 40}, Field{260, 32},
                        Field{292, 8}, Field{315, 32}, Field{347, 8}, Field{401, 8}, Field{470, 6}, Field{517, 30}})
            horseFields.push_back({Block(i) + f.pos - 1, f.len});
    }
    for (const QByteArray& horse : day.horses) {
        for (const Field& f : horseFields)
            ASSERT_TRUE(DecodeCp932(At(horse, f.pos, f.len))) << "horse field at byte " << f.pos;
    }

    // The characters that plain Shift_JIS lacks come through.
    EXPECT_EQ(TextAt(day.races[12 + 8], 29, 30), QStringLiteral("サンプルカップⅡ"));
    // Each expected name contains a CP932 extension character and is fetched by race code and
    // horse number. Day::runner throws if the generator has moved the record.
    EXPECT_EQ(TextAt(day.runner("002002010109", 3), 33, 30), QStringLiteral("オーナーズ’ラン"));
    EXPECT_TRUE(TextAt(day.runner("002002010101", 1), 157, 32).startsWith(QStringLiteral("山﨑")));
    EXPECT_TRUE(TextAt(day.runner("052002010102", 1), 212, 32).startsWith(QStringLiteral("髙橋")));
    // A name of exactly fifteen full-width characters fills its 30 bytes.
    EXPECT_EQ(TextAt(day.races.back(), 29, 30), QStringLiteral("サンプルウインタースプリントＳ"));
}

// Every code the day uses has a label in the program's code tables, so nothing shows blank.
TEST(SampleDay, CodesHaveLabels)
{
    const Day day(NormalDay());
    // The label is looked up by table kind and the raw, untrimmed code bytes. A blank or missing
    // label fails and reports both.
    auto labelled = [](const char* kind, const QByteArray& code) {
        EXPECT_FALSE(GetCodeName(QString::fromLatin1(kind), QString::fromLatin1(code)).trimmed().isEmpty())
            << kind << " \"" << code.constData() << "\"";
    };
    for (const QByteArray& race : day.races) {
        labelled("BASYO", At(race, 1, 2));
        labelled("JYOKEN1", At(race, 99, 1));
        labelled("JYOKEN2", At(race, 100, 5));
        labelled("SIBADA", At(race, 105, 1));
        labelled("YPACE", At(race, 349, 1));
        labelled("JFUKA1", At(race, 94, 2));
    }
    for (const QByteArray& runner : day.runners) {
        for (int k = 0; k < 3; ++k) {
            // Three 117-byte blocks start at byte 256 of each runner record. A blank first byte
            // marks an unused block, and the labelled code sits 76 bytes into a used one: k = 2
            // starts at 490 and reads byte 566.
            if (At(runner, 256 + 117 * k, 1) != " ")
                labelled("CHOKYOU", At(runner, 256 + 117 * k + 76, 1));
        }
    }
    for (const QByteArray& horse : day.horses) {
        labelled("KECODE", At(horse, 86, 2));
        labelled("SEIBETSU", At(horse, 95, 1));
        for (int i = 1; i <= 5; ++i) {
            const int s = Block(i);
            if (At(horse, s, 12).trimmed().isEmpty())
                continue;
            labelled("BASYO", At(horse, s, 2));
            labelled("UJYOKEN", At(horse, s + 100, 5));
            // A blank grade byte at offset 73 sends the five-byte field at offset 100 to JKIGO;
            // any other grade byte must have a GRADE label.
            if (At(horse, s + 73, 1) == " ")
                labelled("JKIGO", At(horse, s + 100, 5));
            else
                labelled("GRADE", At(horse, s + 73, 1));
            labelled("TENKI", At(horse, s + 128, 1));
            labelled("BABA", At(horse, s + 129, 1));
            labelled("PACE", At(horse, s + 127, 1));
            labelled("NAIGAI", At(horse, s + 117, 1));
            labelled("CORCE", At(horse, s + 118, 1));
        }
    }
}

// ---- The edge cases the ordinary day carries -------------------------------------------------

TEST(SampleDay, OrdinaryDayCarriesItsEdgeCases)
{
    const Day day(NormalDay());
    // The newest past race of every horse starts at this byte.
    const int block1 = Block(1);
    // Last races a fixed number of days before the horse file's time.
    EXPECT_EQ(At(day.horseOf("052002010101", 1), block1 + 12, 8), "20011222");
    EXPECT_EQ(At(day.horseOf("052002010101", 2), block1 + 12, 8), "20011231");
    EXPECT_EQ(At(day.horseOf("052002010101", 3), block1 + 12, 8), "20020101");
    // Lost by more than three seconds; a blank time difference; a last race won.
    EXPECT_GT(NumberAt(day.horseOf("052002010101", 4), block1 + 381, 3), 30);
    // Not a winner yet with a blank difference, which exercises the branch in
    // ExpectConsistentPastRaces that skips the gap check.
    EXPECT_NE(NumberAt(day.horseOf("052002010101", 5), block1 + 366, 2), 1);
    EXPECT_EQ(At(day.horseOf("052002010101", 5), block1 + 381, 3), "   ");
    // Position 01 marks a last race won.
    EXPECT_EQ(At(day.horseOf("052002010107", 1), block1 + 366, 2), "01");
    // A debut race: no past race and no rating.
    for (int number = 1; number <= 14; ++number) {
        EXPECT_EQ(At(day.horseOf("052002010103", number), block1, 12).trimmed(), "");
        // The field at byte 706 is three blanks for every runner of the debut race, and for one
        // more runner checked below.
        EXPECT_EQ(At(day.runner("052002010103", number), 706, 3), "   ");
    }
    EXPECT_EQ(At(day.runner("052002010106", 7), 706, 3), "   ");
    // Fourth-corner positions that tie two running styles.
    auto fourthCorners = [&](int number) {
        std::vector<int> corners;
        for (int i = 1; i <= 5; ++i)
            corners.push_back(NumberAt(day.horseOf("002002010112", number), Block(i) + 396, 2));
        return corners;
    };
    EXPECT_EQ(fourthCorners(1), (std::vector<int>{3, 3, 8, 8, 12}));
    EXPECT_EQ(fourthCorners(2), (std::vector<int>{1, 7, 7, 12, 12}));
    // Scratched in its second most recent race.
    const QByteArray& scratched = day.horseOf("002002010112", 3);
    // Popularity 00 marks the scratch, as in ExpectConsistentPastRaces. The position field is not
    // blank, but that function's scratch branch skips its range check.
    EXPECT_EQ(At(scratched, Block(2) + 359, 2), "00");
    EXPECT_EQ(At(scratched, Block(2) + 366, 2), "34");
    // Exactly two graded races: G3 at 中山, G2 at 京都.
    std::map<QByteArray, QByteArray> grades;
    // The grade byte at 73 is blank for ungraded races; exactly two race codes may carry one.
    for (const QByteArray& race : day.races) {
        if (At(race, 73, 1) != " ")
            grades[At(race, 1, 12)] = At(race, 73, 1);
    }
    EXPECT_EQ(grades, (std::map<QByteArray, QByteArray>{{"002002010111", "1"}, {"052002010111", "2"}}));
}

TEST(SampleDay, OddsFieldsFollowTheRunners)
{
    const Day day(NormalDay());
    std::set<QByteArray> marks;
    std::vector<int> favourites;
    for (const QByteArray& record : day.odds) {
        // The field size as the odds record gives it, at byte 110.
        const int n = NumberAt(record, 110, 2);
        std::vector<int> odds;
        for (int h = 1; h <= 18; ++h) {
            // Eighteen five-byte win fields from byte 162. Horse 18 is at 162 + 85 = 247.
            const QByteArray field = At(record, 162 + 5 * (h - 1), 5);
            marks.insert(field.trimmed());
            // A slot beyond the field size must be blank or "-". Within the field, "*" passes
            // unchecked and any other value must exceed 10 as an integer.
            if (h > n) {
                EXPECT_TRUE(field.trimmed().isEmpty() || field.trimmed() == "-") << field.constData();
            } else if (field.trimmed() != "*") {
                EXPECT_GT(field.toInt(), 10) << "horse " << h << ": " << field.constData();
                odds.push_back(field.toInt());
            }
        }
        // After sorting, the first value is the favourite. An equal second value also records the
        // negated value, which marks a shared favourite.
        std::sort(odds.begin(), odds.end());
        favourites.push_back(odds[0]);
        if (odds[0] == odds[1])
            favourites.push_back(-odds[0]); // a shared favourite

        // Fields of at most eight runners fill the frame-pair odds, larger fields the horse-number
        // pairs, and each layout must leave the other blank.
        if (n <= 8) {
            // Frame pairs (1,1), (1,2) ... (8,8); the quinella fields stay blank.
            int k = 0;
            // 36 frame pairs with i <= j, five bytes each from byte 252, cover bytes 252 to 431.
            // Same-frame pairs are "-", and other pairs are filled only when the higher frame is
            // within the field size.
            for (int i = 1; i <= 8; ++i) {
                for (int j = i; j <= 8; ++j, ++k) {
                    const QByteArray field = At(record, 252 + 5 * k, 5).trimmed();
                    if (i == j) {
                        EXPECT_EQ(field, "-");
                    } else {
                        EXPECT_EQ(!field.isEmpty(), j <= n) << i << "-" << j;
                    }
                }
            }
            // All 153 seven-byte pair fields, 1071 bytes from byte 432, must be blank.
            EXPECT_EQ(At(record, 432, 1071).trimmed(), "");
        } else {
            // Quinella pairs (1,2), (1,3) ... (17,18); the frame-pair fields stay blank.
            int k = 0;
            // Pairs go in i < j order, with k counting through each row. So (1,18) is k = 16, at
            // byte 432 + 112 = 544.
            for (int i = 1; i <= 17; ++i) {
                for (int j = i + 1; j <= 18; ++j, ++k) {
                    const QByteArray field = At(record, 432 + 7 * k, 7);
                    marks.insert(field.trimmed());
                    EXPECT_EQ(!field.trimmed().isEmpty(), j <= n) << i << "-" << j;
                }
            }
            EXPECT_EQ(At(record, 252, 180).trimmed(), "");
        }
    }
    // Each of these marks must appear in at least one field somewhere on the day.
    EXPECT_TRUE(marks.count("*"));
    EXPECT_TRUE(marks.count("-"));
    EXPECT_TRUE(marks.count("0000000"));
    // The integer 36 stands for 3.6, so odds fields hold tenths.
    EXPECT_GE(std::count(favourites.begin(), favourites.end(), 36), 1) << "a favourite at exactly 3.6";
    EXPECT_TRUE(std::any_of(favourites.begin(), favourites.end(), [](int v) { return v > 0 && v < 20; }));
    // At least one shared favourite exists, marked by a negative entry.
    EXPECT_TRUE(std::any_of(favourites.begin(), favourites.end(), [](int v) { return v < 0; }));
}

// ---- The sample season -------------------------------------------------------------------

const std::vector<SeasonDay>& Season()
{
    // Built once with default options and the largest allowed day count; the tests below keep
    // pointers into it.
    static const std::vector<SeasonDay> season = MakeSeason({}, kMaxSeasonDays);
    return season;
}

TEST(SampleSeason, RunsOnWeekendsFromTheSampleDayWhichItLeavesAsItIs)
{
    const auto& season = Season();
    ASSERT_EQ(season.size(), 4u);
    EXPECT_EQ(SeasonDates(4),
              (std::vector<QDate>{QDate(2002, 1, 5), QDate(2002, 1, 6), QDate(2002, 1, 12), QDate(2002, 1, 13)}));
    // The first season day must be byte-identical to the standalone ordinary day and keep its
    // horse file time.
    EXPECT_EQ(season[0].files.races, NormalDay().races);
    EXPECT_EQ(season[0].files.runners, NormalDay().runners);
    EXPECT_EQ(season[0].files.horses, NormalDay().horses);
    EXPECT_EQ(season[0].files.odds, NormalDay().odds);
    EXPECT_EQ(season[0].horseFileTime, HorseFileTime());
    // Generating only two days reproduces the second day's horses, so a day does not depend on how
    // many days follow it.
    EXPECT_EQ(MakeSeason({}, 2)[1].files.horses, season[1].files.horses) << "the same options, the same season";
    // More than kMaxSeasonDays days, or a maximal season, is refused with invalid_argument.
    EXPECT_THROW(MakeSeason({}, kMaxSeasonDays + 1), std::invalid_argument);
    EXPECT_THROW(MakeSeason({.maximal = true}, 2), std::invalid_argument);

    for (std::size_t k = 0; k < season.size(); ++k) {
        // Adds k to every failure reported inside this iteration.
        SCOPED_TRACE(k);
        const Day day(season[k].files);
        const QByteArray date = season[k].date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        // Day k of the meeting: its date in every race and odds record and in the race codes.
        for (const QByteArray& race : day.races) {
            EXPECT_EQ(At(race, 13, 8), date);
            // Bytes 3 to 10 of the race code are the year, "01", and the day number from 1 padded
            // to two digits. k = 2 gives the year followed by 0103.
            EXPECT_EQ(At(race, 3, 8), date.left(4) + "01" + QByteArray::number(int(k) + 1).rightJustified(2, '0'));
        }
        for (const QByteArray& odds : day.odds)
            EXPECT_EQ(At(odds, 13, 8), date);
        // The horse file time is 10:00 on the day before each season day.
        EXPECT_EQ(season[k].horseFileTime, QDateTime(season[k].date.addDays(-1), QTime(10, 0)));
        EXPECT_EQ(season[k].results.size(), day.races.size());
        // Each day's past races are checked against its own date; the returned count is not used
        // here.
        ExpectConsistentPastRaces(day, season[k].date);
    }
}

// A horse that runs again later in the season carries the race it ran, with the place the
// season's results gave it; the same code is the same horse on every day, and every day has
// the same jockeys and trainers.
TEST(SampleSeason, HorsesComeBackWithTheResultsOfTheirEarlierRaces)
{
    const auto& season = Season();
    // Results of days already processed, by race code. The pointers stay valid because Season
    // keeps its vector in a static.
    std::map<QByteArray, const SeasonResult*> results;
    std::map<QByteArray, QString> horseNames;
    std::map<QByteArray, QByteArray> people; // jockey and trainer codes with their names
    int returning = 0;
    for (const SeasonDay& seasonDay : season) {
        const Day day(seasonDay.files);
        for (const QByteArray& horse : day.horses) {
            const QByteArray code = At(horse, 1, 7);
            const QString name = TextAt(horse, 8, 30);
            // emplace keeps the first name seen for a code, so a later, different name fails.
            const auto [known, added] = horseNames.emplace(code, name);
            EXPECT_EQ(known->second, name) << "horse " << code.constData() << " renamed";
            // Only the newest block is matched. If it is not a race from an earlier season day, it
            // must predate the first season day.
            const QByteArray newest = At(horse, Block(1), 12);
            const auto result = results.find(newest);
            if (result == results.end()) {
                EXPECT_LT(At(horse, Block(1) + 12, 8), QByteArray("20020105")) << "a season race not in the results";
                continue;
            }
            // A found result means the horse raced on an earlier day, so its code must already be
            // in horseNames.
            EXPECT_FALSE(added) << "a horse of an earlier day comes back under its own code";
            ++returning;
            const int number = NumberAt(horse, Block(1) + 152, 2);
            // order lists horse numbers in finishing order. indexOf gives -1 when the number is
            // absent, which makes place 0 and fails the next check. With order {5, 2, 9}, number 2
            // gets place 2.
            const int place = int(result->second->order.indexOf(number)) + 1;
            EXPECT_GE(place, 1);
            EXPECT_EQ(NumberAt(horse, Block(1) + 366, 2), place) << newest.constData() << " number " << number;
            // winOdds is indexed by horse number and compared with the five-digit field at offset
            // 361.
            EXPECT_EQ(NumberAt(horse, Block(1) + 361, 5), result->second->winOdds[std::size_t(number)])
                << "its odds on the day";
        }
        for (const QByteArray& runner : day.runners) {
            for (const auto& [code, name] : {std::pair{At(runner, 152, 5), At(runner, 189, 8)},
                                             std::pair{At(runner, 207, 5), At(runner, 244, 8)}}) {
                // Jockey and trainer codes share one map, so a code must keep its name across all
                // days.
                const auto [known, added] = people.emplace(code, name);
                EXPECT_EQ(known->second, name) << "person " << code.constData();
            }
        }
        // Results are added only after the day's horses are checked, so a horse can match only
        // races from earlier days. order must not list a horse number twice.
        for (const SeasonResult& result : seasonDay.results) {
            EXPECT_EQ(result.order.size(), QSet<int>(result.order.begin(), result.order.end()).size());
            results[result.raceCode.toLatin1()] = &result;
        }
    }
    // The third and fourth days take up horses that ran a week before.
    EXPECT_GE(returning, 40);
}

// ---- Determinism and the files on disk --------------------------------------------------------

TEST(SampleDay, SameSeedGivesTheSameBytes)
{
    // Default options give identical bytes again in all four files.
    const SampleFiles again = MakeSampleDay({});
    EXPECT_EQ(again.races, NormalDay().races);
    EXPECT_EQ(again.runners, NormalDay().runners);
    EXPECT_EQ(again.horses, NormalDay().horses);
    EXPECT_EQ(again.odds, NormalDay().odds);
    EXPECT_EQ(MakeSampleDay({.maximal = true}).horses, MaximalDay().horses);

    // Seed 7 must change the horse file but keep the race and runner record counts.
    const SampleFiles other = MakeSampleDay({.seed = 7});
    EXPECT_NE(other.horses, NormalDay().horses);
    EXPECT_EQ(other.races.size(), NormalDay().races.size()) << "the seed changes details, not the day's shape";
    EXPECT_EQ(other.runners.size(), NormalDay().runners.size());
}

TEST(SampleDay, WritesTheFourFilesIntoANewFolder)
{
    // QTemporaryDir removes itself and the written files when the test ends. The dat folder does
    // not exist yet, so WriteSampleDay must create it.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString folder = temp.filePath(QStringLiteral("dat"));
    WriteSampleDay(folder, {});
    // A missing or unreadable file reads as empty, which fails the comparison instead of throwing.
    auto read = [&](const char* name) {
        QFile file(QDir(folder).filePath(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_EQ(read("qdr_den1.rx2"), NormalDay().races);
    EXPECT_EQ(read("qdr_den2.rx2"), NormalDay().runners);
    EXPECT_EQ(read("qdr_uma.rx2"), NormalDay().horses);
    EXPECT_EQ(read("QDR_ODS.rx2"), NormalDay().odds);
    // The horse file's modification time must be set to 10:00 on the day before the meeting, the
    // horse file time the season test expects.
    EXPECT_EQ(QFileInfo(QDir(folder).filePath(QStringLiteral("qdr_uma.rx2"))).lastModified(),
              QDateTime(QDate(2002, 1, 4), QTime(10, 0)));

    // Writing again replaces the files rather than appending to them.
    WriteSampleDay(folder, {});
    // A second write must leave exactly one day's bytes; an appending write would double the size.
    EXPECT_EQ(read("qdr_den1.rx2").size(), NormalDay().races.size());
}

} // namespace
} // namespace rfpro::sample
