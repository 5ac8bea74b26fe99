// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/appstate.h"
#include "db/store.h"
#include "import/cp932.h"
#include "import/importers.h"
#include "import/recordfile.h"
#include "recordbuilder.h"
#include "support/appfolder.h"
#include "support/recordingsink.h"
#include "sampleday/sampleday.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using rfpro::ImportOutcome;
using rfpro::test::RecordBuilder;

namespace {

// Gives every test a new application folder with the supplied database, an empty dat folder for
// the record files, and an open global database. The loaders' messages are read back from m_sink's
// texts and titles, and rows() queries what the loaders stored.
class ImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(m_folder.supplyDatabase(QStringLiteral(RFPRO_SUPPLIED_DB)));
        ASSERT_TRUE(QDir().mkpath(rfpro::gAppPath + u"dat"_s));
        // Called last, once the supplied database and the dat folder exist, because rows() and the
        // tests go through rfpro::gDb.
        rfpro::OpenDb();
    }
    // Runs before the fixture's members are destroyed, so the connection to the folder's database
    // is closed while that folder still exists. The next test then opens its own.
    void TearDown() override { rfpro::gDb.reset(); }

    // Path of a record file in the dat folder. The name's case is kept as given, which the
    // capitalised-file and odds tests rely on.
    QString dat(const QString& name) const { return rfpro::gAppPath + u"dat/"_s + name; }
    // Binds params in order to the ? placeholders and returns the rows as a snapshot positioned on
    // the first row.
    rfpro::db::Snapshot rows(const QString& sql, const std::vector<QVariant>& params = {})
    {
        return rfpro::gDb->snapshot(sql, params);
    }

    rfpro::test::AppFolder m_folder;
    rfpro::test::RecordingSink m_sink;
};

// ---------------------------------------------------------------- race file

RecordBuilder race(const QString& code, const QString& name = u"サンプル特別"_s)
{
    // Race record with only the fields the race tests read, each put at a 1-based byte position
    // with a length. The code is at 1–12, the meeting date at 13–20 and the name at 29–58. The
    // class code 00500 is at 100, which the loader stores as JYOKEN1. The distance 1800 is at 109,
    // which it stores as KYORI. The start time is at 332.
    RecordBuilder r(779);
    r.put(1, 12, code).put(13, 8, u"20020105"_s).put(29, 30, name).put(100, 5, u"00500"_s);
    r.put(109, 4, u"1800"_s).put(332, 5, u"15:25"_s).put(337, 2, u"16"_s);
    return r;
}

TEST_F(ImportTest, RaceFileFillsVenuesInFirstAppearanceOrderWithServiceCodes)
{
    // Six races from five code prefixes, with 05 twice. The venues must come out in order of first
    // appearance, and the repeated prefix must add no second venue.
    rfpro::test::WriteRecords(dat(u"qdr_den1.rx2"_s),
                              {race(u"052002010101"_s), race(u"002002010101"_s), race(u"052002010102"_s),
                               race(u"032002010101"_s), race(u"012002101211"_s), race(u"102002010101"_s)});
    EXPECT_EQ(rfpro::LoadDen1File(), ImportOutcome::Imported);
    EXPECT_TRUE(m_sink.texts.isEmpty()) << m_sink.texts.join(u'\n').toStdString();

    auto venues = rows(u"SELECT kno, kaisaiti, kai, RACECD FROM T_kaisaiti ORDER BY kno"_s);
    // kai joins the venue digit, code characters 5–6, and the numbers at 7–8 and 9–10 without
    // leading zeros. So 052002010101 gives 6, 02, 1 and 1, that is 60211. Likewise 012002101211
    // gives 9, 02, 10 and 12. RACECD keeps the first ten characters. 他 has no venue digit, so its
    // kai starts straight with 0211.
    const QStringList expected[] = {{u"1"_s, u"中山"_s, u"60211"_s, u"0520020101"_s},
                                    {u"2"_s, u"京都"_s, u"80211"_s, u"0020020101"_s},
                                    {u"3"_s, u"小倉"_s, u"a0211"_s, u"0320020101"_s},
                                    {u"4"_s, u"阪神"_s, u"9021012"_s, u"0120021012"_s},
                                    {u"5"_s, u"他\u3000"_s, u"0211"_s, u"1020020101"_s}};
    // Five venues from six races, because the second race with prefix 05 adds none.
    ASSERT_EQ(venues.recordCount(), 5u);
    for (const QStringList& row : expected) {
        EXPECT_EQ((QStringList{venues.field(0).toString(), venues.field(1).toString(), venues.field(2).toString(),
                               venues.field(3).toString()}),
                  row);
        venues.moveNext();
    }
    EXPECT_EQ(rows(u"SELECT kaisaibi FROM T_kaisaibiM WHERE seq = 1"_s).field(0).toString(), u"20020105"_s);
    // Every race record reaches W_DEN1, even those sharing a venue.
    EXPECT_EQ(rows(u"SELECT * FROM W_DEN1"_s).recordCount(), 6u);
}

TEST_F(ImportTest, RaceFileKeepsTheFirstRecordOfARaceAndTextUntrimmed)
{
    // Repeats the first record's race code with a different name; only the first record of that
    // code may be stored.
    RecordBuilder second = race(u"052002010111"_s, u"後の記録"_s);
    RecordBuilder blanks = race(u"052002010112"_s);
    // A blank distance and a start time with a leading space. The distance must read as 0, and the
    // time must keep its space.
    blanks.put(109, 4, u""_s).put(332, 5, u" 9:50"_s);
    rfpro::test::WriteRecords(dat(u"qdr_den1.rx2"_s),
                              {race(u"052002010111"_s, u"オー'ルカマー①"_s), second, blanks});
    ASSERT_EQ(rfpro::LoadDen1File(), ImportOutcome::Imported);

    // One row for the repeated code proves the later record was dropped, not appended.
    auto first = rows(u"SELECT * FROM W_DEN1 WHERE RACECD = ?"_s, {u"052002010111"_s});
    ASSERT_EQ(first.recordCount(), 1u);
    // Untrimmed: the 30-byte field keeps its padding after the 8 full-width characters (16 bytes).
    EXPECT_EQ(first.field(u"TOKU15"_s).toString(), u"オー'ルカマー①"_s + QString(15, u' '));
    EXPECT_EQ(first.field(u"basyo"_s).toString(), u"中山"_s);
    EXPECT_EQ(first.field(u"RACE"_s).toString(), u"11"_s);
    EXPECT_EQ(first.field(u"KYORI"_s).toInt(), 1800);
    EXPECT_EQ(first.field(u"JYOKEN1"_s).toString(), u"00500"_s);
    // The blank distance is stored as 0, and the start time as written, space included.
    auto other = rows(u"SELECT KYORI, HASOU FROM W_DEN1 WHERE RACECD = ?"_s, {u"052002010112"_s});
    EXPECT_EQ(other.field(0).toInt(), 0);
    EXPECT_EQ(other.field(1).toString(), u" 9:50"_s);
}

TEST_F(ImportTest, MissingEmptyAndCapitalisedRaceFiles)
{
    // A leftover row, to show that W_DEN1 is emptied even when the race file is missing.
    rfpro::gDb->execute(u"INSERT INTO W_DEN1(RACECD) VALUES('old')"_s);
    EXPECT_EQ(rfpro::LoadDen1File(), ImportOutcome::Missing);
    // One message per failure, with the confirmation title. ASSERT stops the test before texts[1]
    // is read if the count is wrong.
    ASSERT_EQ(m_sink.texts, QStringList{u"出馬表（qdr_den1.rx2）が見つかりません。"_s});
    EXPECT_EQ(m_sink.titles, QStringList{u"確認メッセージ"_s});
    EXPECT_EQ(rows(u"SELECT * FROM W_DEN1"_s).recordCount(), 0u);

    // A day always has races: an empty race file is no day.
    rfpro::test::WriteRecords(dat(u"qdr_den1.rx2"_s), {});
    EXPECT_EQ(rfpro::LoadDen1File(), ImportOutcome::Empty);
    ASSERT_EQ(m_sink.texts.size(), 2);
    EXPECT_EQ(m_sink.texts[1], u"出馬表（qdr_den1.rx2）が空です。"_s);
    // Removed so that the next lookup can only find the capitalised name.
    QFile::remove(dat(u"qdr_den1.rx2"_s));

    // Archives often hold the names in capitals.
    rfpro::test::WriteRecords(dat(u"QDR_DEN1.RX2"_s), {race(u"052002010101"_s)});
    EXPECT_EQ(rfpro::LoadDen1File(), ImportOutcome::Imported);
    EXPECT_EQ(rows(u"SELECT * FROM W_DEN1"_s).recordCount(), 1u);
}

TEST_F(ImportTest, PartialLastRecordIsReportedAfterTheWholeOnes)
{
    // The third record is cut to its first 100 bytes and passed as the tail. The file then ends in
    // a partial record after two whole ones.
    rfpro::test::WriteRecords(dat(u"qdr_den1.rx2"_s), {race(u"052002010101"_s), race(u"052002010102"_s)},
                              race(u"052002010103"_s).bytes().left(100));
    EXPECT_EQ(rfpro::LoadDen1File(), ImportOutcome::Stopped);
    EXPECT_EQ(rows(u"SELECT * FROM W_DEN1"_s).recordCount(), 2u);
    ASSERT_EQ(m_sink.texts.size(), 1);
    EXPECT_TRUE(m_sink.texts[0].contains(u"qdr_den1.rx2"_s));
    // The message names the file and the partial record's byte count, 100.
    EXPECT_TRUE(m_sink.texts[0].contains(u"100"_s));
}

TEST_F(ImportTest, ABadMeetingCountStopsAtItsRecordAndKeepsTheOnesBefore)
{
    RecordBuilder bad = race(u"052002010102"_s);
    // Letters at positions 7–8, the meeting count, in the second of three records.
    bad.put(7, 2, u"AB"_s);
    rfpro::test::WriteRecords(dat(u"qdr_den1.rx2"_s), {race(u"052002010101"_s), bad, race(u"052002010103"_s)});
    EXPECT_EQ(rfpro::LoadDen1File(), ImportOutcome::Stopped);
    // The load stops at record 2, so record 1 is kept and record 3 is never read.
    EXPECT_EQ(rows(u"SELECT RACECD FROM W_DEN1"_s).recordCount(), 1u);
    ASSERT_EQ(m_sink.texts.size(), 1);
    EXPECT_TRUE(m_sink.texts[0].contains(u"qdr_den1.rx2"_s));
    // Records are counted from one in the message, with a space before the number.
    EXPECT_TRUE(m_sink.texts[0].contains(u" 2 件目"_s)) << m_sink.texts[0].toStdString();
    EXPECT_TRUE(m_sink.texts[0].contains(u"AB"_s));
}

TEST_F(ImportTest, BytesThatAreNotCp932BecomeReplacementCharacters)
{
    RecordBuilder r = race(u"052002010101"_s);
    r.raw(29, QByteArray("\x82\xa0\xff\x82\xa2", 5)); // あ, a byte CP932 never uses, い
    rfpro::test::WriteRecords(dat(u"qdr_den1.rx2"_s), {r});
    ASSERT_EQ(rfpro::LoadDen1File(), ImportOutcome::Imported);
    // The byte CP932 cannot decode becomes exactly one U+FFFD between the two characters around
    // it. The characters on either side still decode.
    EXPECT_TRUE(rows(u"SELECT TOKU15 FROM W_DEN1"_s).field(0).toString().startsWith(u"あ\uFFFDい"_s));
}

// ---------------------------------------------------------------- entry file

RecordBuilder runner(const QString& raceCode, const QString& horse, const QString& rating)
{
    // Runner record with race code, frame 3 at 23, horse number 05 at 24–25, horse code at 26–32
    // and name at 33. The jockey is at 189–196 and the rating at 706–708. Flags, a training
    // partner and training notes sit at 256, 373, 374, 566 and 608.
    RecordBuilder r(743);
    r.put(1, 12, raceCode).put(23, 1, u"3"_s).put(24, 2, u"05"_s).put(26, 7, horse).put(33, 30, u"サンプルホース"_s);
    r.put(152, 5, u"01001"_s).put(189, 8, u"武豊"_s).put(706, 3, rating);
    r.put(256, 1, u"0"_s).put(373, 1, u"1"_s).put(374, 8, u"助手"_s).put(490 + 76, 1, u"4"_s).put(608, 86, u"好調"_s);
    return r;
}

// Keeps every progress value and status the loader reports, in order, so a test can check their
// sequence and the final value.
struct ProgressLog : rfpro::ImportProgress
{
    void setValue(int v) override { values << v; }
    void setStatus(const QString& t) override { statuses << t; }
    QList<int> values;
    QStringList statuses;
};

TEST_F(ImportTest, EntryFileStoresRunnersWithRatingRuleTrainingLinesAndProgress)
{
    // Horse 0000001 appears twice, first with a blank rating and then with 120. The second copy
    // must be dropped, leaving two rows.
    rfpro::test::WriteRecords(dat(u"qdr_den2.rx2"_s),
                              {runner(u"052002010101"_s, u"0000001"_s, u"   "_s),
                               runner(u"052002010101"_s, u"0000002"_s, u" 85"_s),
                               runner(u"052002010101"_s, u"0000001"_s, u"120"_s)});
    ProgressLog log;
    ASSERT_EQ(rfpro::LoadDen2File(log), ImportOutcome::Imported);
    // One status per record, counting the dropped duplicate: 1/3, 2/3, 3/3. The last progress
    // value reaches 100.
    EXPECT_EQ(log.statuses, (QStringList{u"1/3"_s, u"2/3"_s, u"3/3"_s}));
    EXPECT_EQ(log.values.back(), 100);

    // UMACD order puts 0000001 first. Its blank rating is expected as 400, while 0000002's " 85"
    // stays text with its leading space.
    auto r = rows(u"SELECT * FROM W_DEN2 ORDER BY UMACD"_s);
    ASSERT_EQ(r.recordCount(), 2u);
    EXPECT_EQ(r.field(u"RATING"_s).toString(), u"400"_s); // the first record of the horse won
    EXPECT_EQ(r.field(u"umaban"_s).toInt(), 5);
    EXPECT_EQ(r.field(u"WAKBAN"_s).toString(), u"3"_s);
    // The 8-byte jockey field holds two full-width characters, 4 CP932 bytes, and keeps the 4
    // padding spaces.
    EXPECT_EQ(r.field(u"BKISYU"_s).toString(), u"武豊    "_s);
    EXPECT_EQ(r.field(u"tkkflg1"_s).toString(), u"0"_s);
    EXPECT_EQ(r.field(u"tkkflg2"_s).toString(), u"1"_s);
    EXPECT_EQ(r.field(u"TKKSKYCD2"_s).toString(), u"助手    "_s);
    EXPECT_EQ(r.field(u"TKYAJIR3"_s).toString(), u"4"_s);
    EXPECT_TRUE(r.field(u"TKA"_s).toString().startsWith(u"好調"_s));
    r.moveNext();
    EXPECT_EQ(r.field(u"RATING"_s).toString(), u" 85"_s);
}

// A day always has runners: an empty entry file is a member lost on the way, and said so.
TEST_F(ImportTest, EmptyOrMissingEntryFileIsToldAndLeavesTheStatusAlone)
{
    // A file of zero records: Empty, no progress status, and one message.
    rfpro::test::WriteRecords(dat(u"qdr_den2.rx2"_s), {});
    ProgressLog log;
    EXPECT_EQ(rfpro::LoadDen2File(log), ImportOutcome::Empty);
    EXPECT_TRUE(log.statuses.isEmpty());
    EXPECT_EQ(m_sink.texts, QStringList{u"出馬表（qdr_den2.rx2）が空です。"_s});
    QFile::remove(dat(u"qdr_den2.rx2"_s));
    // The same log is reused. A missing file adds a second message, checked through last().
    EXPECT_EQ(rfpro::LoadDen2File(log), ImportOutcome::Missing);
    EXPECT_EQ(m_sink.texts.last(), u"出馬表（qdr_den2.rx2）が見つかりません。"_s);
}

// ---------------------------------------------------------------- horse file

struct PastRace
{
    QString date;    // yyyymmdd, block bytes 13-20
    QString corner;  // fourth corner, block bytes 397-398
    QString finish;  // CYAKJUN, block bytes 367-368
    QString timesa;  // block bytes 382-384
    QString speed;   // SPSISU, block bytes 252-254
    QString grade;   // block byte 74
    QString cls;     // JYOKEN1, block bytes 101-105
};

RecordBuilder horse(const QString& code, const std::vector<PastRace>& races)
{
    // Horse record with the code at 1–7 and a name ending in the code's last two digits. The
    // SYOKIN field "      1200" is at 570 and the TNIGE field " 3" at 665. Past races follow in
    // 590-byte blocks.
    RecordBuilder r(5166);
    r.put(1, 7, code).put(8, 30, u"サンプル"_s + code.right(2)).put(98, 7, u"S000001"_s).put(105, 34, u"サンプル種牡馬"_s);
    r.put(570, 10, u"      1200"_s).put(665, 2, u" 3"_s);
    for (std::size_t i = 0; i < races.size(); ++i) {
        // Block i starts at 1065 + 590·i, so at 1065, 1655, 2245 and so on. Each offset below is
        // the PastRace comment's block byte minus one.
        const int s = 1065 + 590 * int(i);
        const PastRace& p = races[i];
        // Each block's race code ends in its block number, 01, 02 and so on. ORDER BY RACECD on
        // W_SEI2 therefore gives block order.
        r.put(s, 12, u"0520010501"_s + QString::number(i + 1).rightJustified(2, u'0'));
        r.put(s + 12, 8, p.date).put(s + 396, 2, p.corner).put(s + 366, 2, p.finish).put(s + 381, 3, p.timesa);
        r.put(s + 251, 3, p.speed).put(s + 73, 1, p.grade).put(s + 100, 5, p.cls);
        // The same in every block: horse number 07, time 1495 and a rival's name. These are read
        // back as umaban, KTIME and BM1OR2.
        r.put(s + 152, 2, u"07"_s).put(s + 374, 4, u"1495"_s).put(s + 516, 30, u"ライバル"_s);
    }
    return r;
}

PastRace raced(const QString& date, const QString& corner = u" 3"_s, const QString& finish = u"02"_s,
               const QString& timesa = u"003"_s, const QString& speed = u" 50"_s)
{
    // The defaults make a valid past race: corner 3, finish 2, margin 003, speed 50, a blank grade
    // and class 00500.
    return {date, corner, finish, timesa, speed, u" "_s, u"00500"_s};
}

// Writes the records, then gives the file the fixed modification time below. The
// weeks-since-last-race figure is counted from that time, so the results do not depend on when the
// test runs.
void writeHorses(const QString& path, const std::vector<RecordBuilder>& horses, const QByteArray& tail = {})
{
    rfpro::test::WriteRecords(path, horses, tail);
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime(QDate(2002, 1, 4), QTime(10, 0)), QFileDevice::FileModificationTime);
}

TEST_F(ImportTest, HorseFileDerivesWeeksSinceLastRaceFromTheFileTime)
{
    // The last races lie 13, 4 and 3 days before the file time and are expected as 2, 1 and 0
    // weeks. That fits days divided by seven, rounded to nearest. A horse with no past race gets
    // 0.
    writeHorses(dat(u"qdr_uma.rx2"_s), {horse(u"0000001"_s, {raced(u"20011222"_s)}),
                                        horse(u"0000002"_s, {raced(u"20011231"_s)}),
                                        horse(u"0000003"_s, {raced(u"20020101"_s)}), horse(u"0000004"_s, {})});
    ASSERT_EQ(rfpro::LoadUmaFile(), ImportOutcome::Imported);
    auto r = rows(u"SELECT ROTE FROM W_UMA ORDER BY UMACD"_s);
    QList<int> weeks;
    for (; !r.eof(); r.moveNext())
        weeks << r.field(0).toInt();
    EXPECT_EQ(weeks, (QList<int>{2, 1, 0, 0}));
}

TEST_F(ImportTest, HorseFileDerivedColumns)
{
    writeHorses(dat(u"qdr_uma.rx2"_s),
                {
                    // no past race
                    horse(u"0000001"_s, {}),
                    // corners 3, 3, 8, 8, 12: stalker and closer tie, the stalker wins
                    horse(u"0000002"_s, {raced(u"20011222"_s, u" 3"_s, u"01"_s, u"   "_s, u" 88"_s),
                                         raced(u"20011201"_s, u"03"_s), raced(u"20011101"_s, u" 8"_s),
                                         raced(u"20011001"_s, u" 8"_s, u"03"_s, u"005"_s, u"102"_s),
                                         raced(u"20010901"_s, u"12"_s)}),
                    // corners 1, 7, 7, 12, 12: closer and deep closer tie, the closer wins
                    horse(u"0000003"_s, {raced(u"20011222"_s, u" 1"_s, u"03"_s, u"045"_s),
                                         raced(u"20011201"_s, u" 7"_s), raced(u"20011101"_s, u" 7"_s),
                                         raced(u"20011001"_s, u"12"_s), raced(u"20010901"_s, u"12"_s)}),
                    horse(u"0000004"_s, {raced(u"20011222"_s, u" 2"_s, u"03"_s, u"012"_s)}),
                    horse(u"0000005"_s, {raced(u"20011222"_s, u" 2"_s, u"03"_s, u"   "_s)}),
                    // a repeated horse is skipped with all its races
                    horse(u"0000005"_s, {raced(u"20011215"_s), raced(u"20011115"_s)}),
                });
    ASSERT_EQ(rfpro::LoadUmaFile(), ImportOutcome::Imported);
    EXPECT_TRUE(m_sink.texts.isEmpty()) << m_sink.texts.join(u'\n').toStdString();

    auto h = rows(u"SELECT UMACD, kyakusitsu, SPSISU0, SPSISU1, SPSISU4, SPSISU5, 前走タイム差, ROTE, SYOKIN, TNIGE "
                  "FROM W_UMA ORDER BY UMACD"_s);
    struct Expect
    {
        const char16_t* style;
        int best, first, fourth, fifth, margin;
    };
    // Horse 1, with no past race, is 逃 with all speeds 0. Horse 2's best speed, 102, is its fourth
    // race, and its first, 88, is the latest. Horse 3's margin 045 is expected as 30, while horse
    // 4's 012 stays 12 and a blank margin gives 0. Horses with one race have fourth and fifth
    // speeds of 0.
    const Expect expected[] = {{u"逃", 0, 0, 0, 0, 0},
                               {u"先", 102, 88, 102, 50, 0},
                               {u"差", 50, 50, 50, 50, 30},
                               {u"先", 50, 50, 0, 0, 12},
                               {u"先", 50, 50, 0, 0, 0}};
    ASSERT_EQ(h.recordCount(), 5u);
    for (const Expect& e : expected) {
        SCOPED_TRACE(h.field(0).toString().toStdString());
        EXPECT_EQ(h.field(1).toString(), QString::fromUtf16(e.style));
        EXPECT_EQ(h.field(2).toInt(), e.best);
        EXPECT_EQ(h.field(3).toInt(), e.first);
        EXPECT_EQ(h.field(4).toInt(), e.fourth);
        EXPECT_EQ(h.field(5).toInt(), e.fifth);
        EXPECT_EQ(h.field(6).toInt(), e.margin);
        EXPECT_EQ(h.field(8).toInt(), 1200);
        EXPECT_EQ(h.field(9).toInt(), 3);
        h.moveNext();
    }
    // One W_SEI2 row per past race: none for horse 1 and five for horse 2. Horse 5 has one,
    // because its repeated record is skipped with both of that record's races.
    EXPECT_EQ(rows(u"SELECT * FROM W_SEI2 WHERE UMACD = '0000001'"_s).recordCount(), 0u);
    EXPECT_EQ(rows(u"SELECT * FROM W_SEI2 WHERE UMACD = '0000002'"_s).recordCount(), 5u);
    EXPECT_EQ(rows(u"SELECT * FROM W_SEI2 WHERE UMACD = '0000005'"_s).recordCount(), 1u);
    // From horse 5's single race, the blank margin is stored as 000 and corner " 2" as TUKA4 2.
    // The block's fixed fields come through unchanged.
    auto past = rows(u"SELECT timesa, TUKA4, umaban, KTIME, BM1OR2 FROM W_SEI2 WHERE UMACD = '0000005'"_s);
    EXPECT_EQ(past.field(0).toString(), u"000"_s);
    EXPECT_EQ(past.field(1).toInt(), 2);
    EXPECT_EQ(past.field(2).toInt(), 7);
    EXPECT_EQ(past.field(3).toString(), u"1495"_s);
    EXPECT_TRUE(past.field(4).toString().startsWith(u"ライバル"_s));
}

TEST_F(ImportTest, PastRaceClassMark)
{
    PastRace graded = raced(u"20011222"_s);
    graded.grade = u"1"_s;
    PastRace maiden = raced(u"20011201"_s);
    maiden.cls = u"00003"_s;
    PastRace money = raced(u"20011101"_s);
    money.cls = u"05000"_s;
    writeHorses(dat(u"qdr_uma.rx2"_s), {horse(u"0000001"_s, {graded, maiden, money})});
    ASSERT_EQ(rfpro::LoadUmaFile(), ImportOutcome::Imported);
    auto r = rows(u"SELECT JKIGO FROM W_SEI2 ORDER BY RACECD"_s);
    QStringList marks;
    for (; !r.eof(); r.moveNext())
        marks << r.field(0).toString();
    // In block order, grade 1 gives G2, class 00003 gives 未 and class 05000 gives 5.
    EXPECT_EQ(marks, (QStringList{u"G2"_s, u"未"_s, u"5"_s}));
}

TEST_F(ImportTest, ABadHorseRecordLeavesNothingOfItselfBehind)
{
    // Horse 2's first past race has the finish AB, so the file stops at record 2.
    writeHorses(dat(u"qdr_uma.rx2"_s),
                {horse(u"0000001"_s, {raced(u"20011222"_s)}),
                 horse(u"0000002"_s, {raced(u"20011222"_s, u" 3"_s, u"AB"_s), raced(u"20011201"_s)}),
                 horse(u"0000003"_s, {raced(u"20011222"_s)})});
    EXPECT_EQ(rfpro::LoadUmaFile(), ImportOutcome::Stopped);
    // Nothing of horse 2 is kept, not even its valid second race. Only horse 1 and its one race
    // remain.
    EXPECT_EQ(rows(u"SELECT * FROM W_UMA"_s).recordCount(), 1u);
    EXPECT_EQ(rows(u"SELECT * FROM W_SEI2"_s).recordCount(), 1u);
    ASSERT_EQ(m_sink.texts.size(), 1);
    EXPECT_TRUE(m_sink.texts[0].contains(u"qdr_uma.rx2"_s));
    EXPECT_TRUE(m_sink.texts[0].contains(u" 2 件目"_s));

    m_sink.texts.clear();
    // Month 13 in a past-race date also stops the file, and the message shows the bad date.
    writeHorses(dat(u"qdr_uma.rx2"_s), {horse(u"0000001"_s, {raced(u"20011332"_s)})});
    EXPECT_EQ(rfpro::LoadUmaFile(), ImportOutcome::Stopped);
    ASSERT_EQ(m_sink.texts.size(), 1);
    EXPECT_TRUE(m_sink.texts[0].contains(u"20011332"_s));
}

// ---------------------------------------------------------------- odds file

RecordBuilder oddsRecord(const QString& raceCode, int runners)
{
    // Odds record with race code, date and runner count at 110–111, two digits with a leading
    // zero.
    RecordBuilder r(1504);
    r.put(1, 12, raceCode).put(13, 8, u"20020105"_s).put(110, 2, QString::number(runners).rightJustified(2, u'0'));
    return r;
}

TEST_F(ImportTest, OddsOfALargeFieldUseTheQuinellaFieldsInPairOrder)
{
    // With 10 runners, pair odds come from the 7-byte area at 432 in pair order, at offset 432 +
    // 7k. (1,2) is k=0, (1,18) is k=16, (2,3) is k=17 and (17,18) is k=152. Win odds for number n
    // are at 162 + 5(n−1).
    RecordBuilder r = oddsRecord(u"052002010111"_s, 10);
    r.put(162, 5, u"00123"_s);             // 1: 12.3
    r.put(167, 5, u"  *  "_s);             // 2: the mark
    r.put(172, 5, u"00000"_s);             // 3: zero
    r.put(177, 5, u"  -  "_s);             // 4: not stored
    r.put(432, 7, u"0004567"_s);           // (1,2)
    r.put(432 + 7 * 16, 7, u"*"_s);        // (1,18)
    r.put(432 + 7 * 17, 7, u"0000000"_s);  // (2,3)
    r.put(432 + 7 * 152, 7, u"-"_s);       // (17,18)
    r.put(252, 5, u"00999"_s);             // small-field pairs are ignored here
    rfpro::test::WriteRecords(dat(u"QDR_ODS.rx2"_s), {r});
    ASSERT_EQ(rfpro::LoadOddsFile(), ImportOutcome::Imported);

    auto win = rows(u"SELECT umaban, odds, basyo, rno, kaisu, RACECD FROM K_odds ORDER BY umaban"_s);
    // Eighteen win slots, less the "-" at number 4, give 17 rows.
    ASSERT_EQ(win.recordCount(), 17u);
    // "00123" reads as 12.3, with one implied decimal. "*" gives 50, while "00000" and an unset
    // slot such as number 5 give 9999.9.
    EXPECT_DOUBLE_EQ(win.field(1).toDouble(), 12.3);
    EXPECT_EQ(win.field(2).toString(), u"中山"_s);
    EXPECT_EQ(win.field(3).toInt(), 11);
    EXPECT_EQ(win.field(4).toInt(), 0);
    win.moveNext();
    EXPECT_DOUBLE_EQ(win.field(1).toDouble(), 50);
    win.moveNext();
    EXPECT_DOUBLE_EQ(win.field(1).toDouble(), 9999.9);
    win.moveNext();
    EXPECT_EQ(win.field(0).toInt(), 5); // 4 was "-"
    EXPECT_DOUBLE_EQ(win.field(1).toDouble(), 9999.9);

    auto pair = [&](const char16_t* a, const char16_t* b) {
        auto p = rows(u"SELECT odds FROM K_oddsUmaYoso WHERE umaban1 = ? AND umaban2 = ? AND kaisu = 9"_s,
                      {QString::fromUtf16(a), QString::fromUtf16(b)});
        return p.eof() ? -1.0 : p.field(0).toDouble();
    };
    // Eighteen numbers make 153 pairs; the "-" at (17,18) leaves 152. A pair's "*" gives 1000, and
    // "0000000" stays 0.
    EXPECT_EQ(rows(u"SELECT * FROM K_oddsUmaYoso"_s).recordCount(), 152u);
    EXPECT_DOUBLE_EQ(pair(u"01", u"02"), 456.7);
    EXPECT_DOUBLE_EQ(pair(u"01", u"18"), 1000);
    EXPECT_DOUBLE_EQ(pair(u"02", u"03"), 0);
    EXPECT_DOUBLE_EQ(pair(u"17", u"18"), -1);
    // A large field never pairs a number with itself.
    EXPECT_DOUBLE_EQ(pair(u"01", u"01"), -1);
}

TEST_F(ImportTest, OddsOfARaceGivenTwiceKeepTheFirstValueOfEachKey)
{
    RecordBuilder first = oddsRecord(u"052002010111"_s, 10);
    // The first record leaves win 4 and pair (1,3), at offset 432 + 7, as "-". The second record
    // gives values for both.
    first.put(162, 5, u"00123"_s).put(177, 5, u"  -  "_s).put(432, 7, u"0004567"_s).put(432 + 7, 7, u"  -"_s);
    RecordBuilder second = oddsRecord(u"052002010111"_s, 10);
    second.put(162, 5, u"00500"_s).put(177, 5, u"00077"_s).put(432, 7, u"0000100"_s).put(432 + 7, 7, u"0000200"_s);
    rfpro::test::WriteRecords(dat(u"QDR_ODS.rx2"_s), {first, second});
    ASSERT_EQ(rfpro::LoadOddsFile(), ImportOutcome::Imported);

    const auto win = [&](int umaban) {
        return rows(u"SELECT odds FROM K_odds WHERE umaban = ? AND kaisu = 0"_s, {umaban}).field(0).toDouble();
    };
    const auto pair = [&](const QString& a, const QString& b) {
        return rows(u"SELECT odds FROM K_oddsUmaYoso WHERE umaban1 = ? AND umaban2 = ?"_s, {a, b}).field(0).toDouble();
    };
    // The first record stores 17 win odds, and the second adds only number 4, making 18. Pairs go
    // from 152 to 153 by (1,3) at 20. Every key the first record set keeps its value.
    EXPECT_EQ(rows(u"SELECT count(*) FROM K_odds"_s).field(0).toInt(), 18);
    EXPECT_DOUBLE_EQ(win(1), 12.3);            // the first record's
    EXPECT_DOUBLE_EQ(win(4), 7.7);             // "-" stored nothing, so the second record's
    EXPECT_DOUBLE_EQ(pair(u"01"_s, u"02"_s), 456.7);
    EXPECT_DOUBLE_EQ(pair(u"01"_s, u"03"_s), 20);
    EXPECT_EQ(rows(u"SELECT count(*) FROM K_oddsUmaYoso"_s).field(0).toInt(), 153);
}

TEST_F(ImportTest, OddsOfASmallFieldPairEveryNumberWithItselfToo)
{
    // With 8 runners, pairs come from the 5-byte area at 252 and include each number with itself,
    // 8 + 7 + … + 1 = 36 slots. So (4,4) is slot 21 = 8 + 7 + 6, and (8,8) is slot 35.
    RecordBuilder r = oddsRecord(u"002002010101"_s, 8);
    r.put(252, 5, u"00011"_s);              // (1,1)
    r.put(252 + 5 * 7, 5, u"*"_s);          // (1,8)
    r.put(252 + 5 * 8, 5, u"00022"_s);      // (2,2)
    r.put(252 + 5 * 21, 5, u"00033"_s);     // (4,4): after (1,1..8), (2,2..8), (3,3..8)
    r.put(252 + 5 * 35, 5, u"00088"_s);     // (8,8)
    r.put(432, 7, u"0009999"_s);            // large-field pairs are ignored here
    rfpro::test::WriteRecords(dat(u"QDR_ODS.rx2"_s), {r});
    ASSERT_EQ(rfpro::LoadOddsFile(), ImportOutcome::Imported);

    auto p = rows(u"SELECT umaban1 || '-' || umaban2, odds FROM K_oddsUmaYoso ORDER BY umaban1, umaban2"_s);
    ASSERT_EQ(p.recordCount(), 36u);
    QMap<QString, double> odds;
    for (; !p.eof(); p.moveNext())
        odds.insert(p.field(0).toString(), p.field(1).toDouble());
    EXPECT_DOUBLE_EQ(odds[u"01-01"_s], 1.1);
    EXPECT_DOUBLE_EQ(odds[u"01-08"_s], 100);
    EXPECT_DOUBLE_EQ(odds[u"02-02"_s], 2.2);
    EXPECT_DOUBLE_EQ(odds[u"04-04"_s], 3.3);
    EXPECT_DOUBLE_EQ(odds[u"08-08"_s], 8.8);
    // (3,5) was never set, and it stores 0.
    EXPECT_DOUBLE_EQ(odds[u"03-05"_s], 0);
    // The venue comes from code prefix 00, as in the race file.
    EXPECT_EQ(rows(u"SELECT basyo FROM K_odds"_s).field(0).toString(), u"京都"_s);
}

TEST_F(ImportTest, MissingOddsFileIsReported)
{
    // A leftover row, to show that K_odds is emptied even when the odds file is missing.
    rfpro::gDb->execute(u"INSERT INTO K_odds(ymd, basyo, rno, umaban, kaisu) VALUES('x', 'y', 1, 1, 0)"_s);
    EXPECT_EQ(rfpro::LoadOddsFile(), ImportOutcome::Missing);
    EXPECT_EQ(m_sink.texts, QStringList{u"予想オッズ（QDR_ODS.rx2）が見つかりません。"_s});
    EXPECT_EQ(rows(u"SELECT * FROM K_odds"_s).recordCount(), 0u);
}

// ---------------------------------------------------------------- garbage in any file

// A record whose key (or, for the odds, a value) is not what it must be stops its file there,
// exactly like a field that does not convert: a message naming the file, the record and the
// value, the records before it kept.
TEST_F(ImportTest, ARecordWithABadKeyStopsItsFileAndKeepsTheRecordsBefore)
{
    using Loader = ImportOutcome (*)(rfpro::ImportProgress&);
    // A race whose date can be replaced, for the date-that-does-not-exist case.
    const auto withRace = [](const QString& code, const QString& date = u"20020105"_s) {
        return race(code).put(13, 8, date);
    };
    const auto withRunner = [](int pos, int len, const QString& value) {
        return runner(u"052002010101"_s, u"0000009"_s, u"100"_s).put(pos, len, value);
    };
    // A horse with two past races, the given block getting a new race code. Block 2 starts at 1065
    // + 590 = 1655.
    const auto withBlock = [](int block, const QString& code) {
        return horse(u"0000009"_s, {raced(u"20011222"_s), raced(u"20011201"_s)})
            .put(1065 + 590 * (block - 1), 12, code);
    };
    const auto withOdds = [](int pos, int len, const QString& value) {
        return oddsRecord(u"052002010101"_s, 10).put(pos, len, value);
    };
    // Each case writes a good record, a bad one, then the good one again. The loader must stop at
    // the second record and keep only the first.
    const struct
    {
        const char* what;
        const char16_t* file;
        Loader load;
        const char16_t* table;
        RecordBuilder good;
        RecordBuilder bad;
        const char16_t* shown; // what the message must show of the value
    } cases[] = {
        {"race code with a letter", u"qdr_den1.rx2", rfpro::LoadDen1File, u"W_DEN1", race(u"052002010101"_s),
         race(u"05200201010A"_s), u"05200201010A"},
        {"race code of no venue", u"qdr_den1.rx2", rfpro::LoadDen1File, u"W_DEN1", race(u"052002010101"_s),
         race(u"992002010101"_s), u"992002010101"},
        {"race code of line ends", u"qdr_den1.rx2", rfpro::LoadDen1File, u"W_DEN1", race(u"052002010101"_s),
         race(u"\n\n\n\n\n\n\n\n\n\n\n\n"_s), u"????????????"},
        {"meeting date that does not exist", u"qdr_den1.rx2", rfpro::LoadDen1File, u"W_DEN1",
         race(u"052002010101"_s), withRace(u"052002010102"_s, u"20020230"_s), u"20020230"},
        {"runner's race code", u"qdr_den2.rx2", rfpro::LoadDen2File, u"W_DEN2",
         runner(u"052002010101"_s, u"0000001"_s, u"100"_s), withRunner(1, 12, u"5200201010 1"_s), u"5200201010 1"},
        {"horse number 0", u"qdr_den2.rx2", rfpro::LoadDen2File, u"W_DEN2",
         runner(u"052002010101"_s, u"0000001"_s, u"100"_s), withRunner(24, 2, u"00"_s), u"00"},
        {"horse number 19", u"qdr_den2.rx2", rfpro::LoadDen2File, u"W_DEN2",
         runner(u"052002010101"_s, u"0000001"_s, u"100"_s), withRunner(24, 2, u"19"_s), u"19"},
        {"blank horse number", u"qdr_den2.rx2", rfpro::LoadDen2File, u"W_DEN2",
         runner(u"052002010101"_s, u"0000001"_s, u"100"_s), withRunner(24, 2, u"  "_s), u"「  」"},
        {"blank horse code", u"qdr_den2.rx2", rfpro::LoadDen2File, u"W_DEN2",
         runner(u"052002010101"_s, u"0000001"_s, u"100"_s), withRunner(26, 7, u""_s), u"UMACD"},
        {"horse code of the horse file", u"qdr_uma.rx2", rfpro::LoadUmaFile, u"W_UMA",
         horse(u"0000001"_s, {}), horse(u"00\r\n0001"_s, {}), u"00??000"},
        {"race code of a past race", u"qdr_uma.rx2", rfpro::LoadUmaFile, u"W_UMA", horse(u"0000001"_s, {}),
         withBlock(2, u"0520010501x2"_s), u"0520010501x2"},
        {"odds record's race code", u"QDR_ODS.rx2", rfpro::LoadOddsFile, u"K_odds",
         oddsRecord(u"052002010101"_s, 10), oddsRecord(u"  2002010102"_s, 10), u"  2002010102"},
        {"odds record's date", u"QDR_ODS.rx2", rfpro::LoadOddsFile, u"K_odds", oddsRecord(u"052002010101"_s, 10),
         oddsRecord(u"052002010102"_s, 10).put(13, 8, u"2002010A"_s), u"2002010A"},
        {"infinite win odds", u"QDR_ODS.rx2", rfpro::LoadOddsFile, u"K_odds", oddsRecord(u"052002010101"_s, 10),
         withOdds(162 + 5 * 2, 5, u"9e999"_s), u"9e999"},
        {"win odds beyond the field's digits", u"QDR_ODS.rx2", rfpro::LoadOddsFile, u"K_odds",
         oddsRecord(u"052002010101"_s, 10), withOdds(162, 5, u"1e300"_s), u"1e300"},
        {"negative win odds", u"QDR_ODS.rx2", rfpro::LoadOddsFile, u"K_odds", oddsRecord(u"052002010101"_s, 10),
         withOdds(162, 5, u" -123"_s), u"-123"},
        {"infinite quinella odds", u"QDR_ODS.rx2", rfpro::LoadOddsFile, u"K_odds",
         oddsRecord(u"052002010101"_s, 10), withOdds(432 + 7 * 20, 7, u"9e99999"_s), u"9e99999"},
        {"infinite pair odds of a small field", u"QDR_ODS.rx2", rfpro::LoadOddsFile, u"K_odds",
         oddsRecord(u"052002010101"_s, 8), oddsRecord(u"052002010102"_s, 8).put(252, 5, u"1e999"_s), u"1e999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_sink.texts.clear();
        const QString file = QString::fromUtf16(c.file);
        RecordBuilder after = c.good;
        // writeHorses here only writes the three records; the file time it sets matters to the
        // horse file alone.
        writeHorses(dat(file), {c.good, c.bad, after});
        EXPECT_EQ(c.load(rfpro::NoProgress()), ImportOutcome::Stopped);
        ASSERT_EQ(m_sink.texts.size(), 1) << m_sink.texts.join(u'\n').toStdString();
        const QString& text = m_sink.texts[0];
        // The message names the file and the failing record's number, 2.
        EXPECT_TRUE(text.contains(file + u" の 2 件目"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf16(c.shown))) << text.toStdString();
        // As the expected texts show, CR and LF in a value are shown as "?". The message then has
        // no CR and at most two line breaks.
        EXPECT_FALSE(text.contains(u'\r') || text.count(u'\n') > 2) << text.toStdString();
        // The first record is stored: one race, runner or horse, or one race's odds.
        const QString table = QString::fromUtf16(c.table);
        // A race's odds fill many K_odds rows, so the kept race is counted by distinct race code.
        const QString kept = table == u"K_odds" ? u"SELECT count(DISTINCT RACECD) FROM K_odds"_s
                                                : u"SELECT count(*) FROM "_s + table;
        EXPECT_EQ(rows(kept).field(0).toInt(), 1);
        // No infinite, oversized or negative odds may reach K_odds from any case.
        EXPECT_EQ(rows(u"SELECT count(*) FROM K_odds WHERE odds > 1e6 OR odds < 0"_s).field(0).toInt(), 0);
        QFile::remove(dat(file));
    }
}

// Files of noise, as a damaged download or a wrong file gives them: nothing of them is stored.
TEST_F(ImportTest, FilesOfNoiseStopAtTheirFirstRecord)
{
    // Twenty times the size horse() gives its builder, filled by a linear congruential generator
    // seeded with 13. Each state's top byte is kept, so every run sees the same noise.
    QByteArray noise(20 * 5166, '\0');
    quint32 state = 13;
    for (char& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    // Line ends only, the same byte throughout.
    const QByteArray lineEnds(2 * 5166, '\n');
    const struct
    {
        const char16_t* file;
        ImportOutcome (*load)(rfpro::ImportProgress&);
        const char16_t* table;
    } files[] = {
        {u"qdr_den1.rx2", rfpro::LoadDen1File, u"W_DEN1"},
        {u"qdr_den2.rx2", rfpro::LoadDen2File, u"W_DEN2"},
        {u"qdr_uma.rx2", rfpro::LoadUmaFile, u"W_UMA"},
        {u"QDR_ODS.rx2", rfpro::LoadOddsFile, u"K_odds"},
    };
    for (const auto& f : files) {
        for (const QByteArray* content : std::initializer_list<const QByteArray*>{&noise, &lineEnds}) {
            SCOPED_TRACE(QString::fromUtf16(f.file).toStdString() + (content == &noise ? " noise" : " line ends"));
            m_sink.texts.clear();
            QFile out(dat(QString::fromUtf16(f.file)));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(*content);
            out.close();
            EXPECT_EQ(f.load(rfpro::NoProgress()), ImportOutcome::Stopped);
            ASSERT_EQ(m_sink.texts.size(), 1);
            // Each file stops at its first record, so its table stays empty.
            EXPECT_TRUE(m_sink.texts[0].contains(u" の 1 件目"_s)) << m_sink.texts[0].toStdString();
            EXPECT_EQ(rows(u"SELECT count(*) FROM "_s + QString::fromUtf16(f.table)).field(0).toInt(), 0);
            QFile::remove(out.fileName());
        }
    }
}

TEST(RecordValues, LongOrZeroAndVenueDigit)
{
    // Blank and empty text give 0, and leading zeros are dropped. Letters and a ten-digit value
    // throw FieldError.
    EXPECT_EQ(rfpro::LongOrZero(u"  1200"_s, u"x"_s), 1200);
    EXPECT_EQ(rfpro::LongOrZero(u"    "_s, u"x"_s), 0);
    EXPECT_EQ(rfpro::LongOrZero(u""_s, u"x"_s), 0);
    EXPECT_EQ(rfpro::LongOrZero(u"007"_s, u"x"_s), 7);
    EXPECT_THROW(rfpro::LongOrZero(u"12a"_s, u"x"_s), rfpro::FieldError);
    EXPECT_THROW(rfpro::LongOrZero(u"9999999999"_s, u"x"_s), rfpro::FieldError);
    // Read from the record's bytes, a field gives what its text gives, or the same message.
    const QByteArray fields[] = {"  1200", "    ", "007", "1 2", "123456789", "2147483647", "2147483648",
                                 "-5", " 2.5", "\t7", "12a", "\x82\x50\x82\x51", "0000000012"};
    // The byte overload must give the text overload's result, number or message, for each field.
    // The fields include 2147483647 and one more, a minus sign, a decimal point, a tab and CP932
    // full-width digits.
    for (const QByteArray& field : fields) {
        const QString text = rfpro::DecodeCp932(field);
        QString expected;
        QString got;
        try {
            expected = QString::number(rfpro::LongOrZero(text, u"x"_s));
        } catch (const rfpro::FieldError& e) {
            expected = e.message();
        }
        try {
            got = QString::number(rfpro::LongOrZero(QByteArrayView(field), u"x"));
        } catch (const rfpro::FieldError& e) {
            got = e.message();
        }
        EXPECT_EQ(got, expected) << field.constData();
    }
    // 小倉 gives a, the first character of its kai a0211 above. 他 with a full-width space gives no
    // digit.
    EXPECT_EQ(rfpro::VenueDigit(u"小倉"_s), u"a"_s);
    EXPECT_EQ(rfpro::VenueDigit(u"札幌"_s), u"1"_s);
    EXPECT_EQ(rfpro::VenueDigit(u"他　"_s), QString());
}

} // namespace

// ---------------------------------------------------------------- the sample day

TEST_F(ImportTest, TheSampleDayImportsWithoutAMessage)
{
    // Writes the four record files of the sample day. Each loader must then import its file
    // without a message.
    rfpro::sample::WriteSampleDay(rfpro::gAppPath + u"dat"_s, {});
    EXPECT_EQ(rfpro::LoadDen1File(), ImportOutcome::Imported);
    EXPECT_EQ(rfpro::LoadDen2File(), ImportOutcome::Imported);
    EXPECT_EQ(rfpro::LoadUmaFile(), ImportOutcome::Imported);
    EXPECT_EQ(rfpro::LoadOddsFile(), ImportOutcome::Imported);
    EXPECT_TRUE(m_sink.texts.isEmpty()) << m_sink.texts.join(u'\n').toStdString();
    EXPECT_EQ(rows(u"SELECT * FROM W_DEN1"_s).recordCount(), 35u);
    EXPECT_EQ(rows(u"SELECT * FROM T_kaisaiti"_s).recordCount(), 3u);
    // Each runner has one horse row.
    EXPECT_EQ(rows(u"SELECT count(*) FROM W_DEN2"_s).field(0).toInt(), rows(u"SELECT count(*) FROM W_UMA"_s).field(0).toInt());
    // Every race with predicted odds got a pattern, every rated runner a total.
    EXPECT_EQ(rows(u"SELECT * FROM W_DEN1 WHERE パターン IS NULL"_s).recordCount(), 0u);
    // No win odds below 9999 at kaisu 0 are left with jyuni 0.
    EXPECT_EQ(rows(u"SELECT * FROM K_odds WHERE kaisu = 0 AND jyuni = 0 AND odds < 9999"_s).recordCount(), 0u);
}
