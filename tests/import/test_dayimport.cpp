// SPDX-License-Identifier: GPL-3.0-or-later
// The import of a whole purchased day: the catalogue's list and refusals, damaged archives,
// and the import through `rfpro import`.

#include "core/appstate.h"
#include "core/settings.h"
#include "db/store.h"
#include "dayimportfixture.h"
#include "history/historystore.h"
#include "import/dayimport.h"
#include "lzhwriter.h"
#include "rating/ranking.h"
#include "sampleday/sampleday.h"
#include "support/filemode.h"
#include "support/recordingsink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using rfpro::test::DayImportTest;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

TEST_F(DayImportTest, ListsRaceArchivesNewestFirstAndRefusesOldOrIncompleteDays)
{
    for (const char16_t* name : {u"hb020105.LZH", u"hb011231.LZH", u"hb030301.LZH", u"j020105.LZH", u"readme.txt"})
        touch(archives() + QString::fromUtf16(name));
    EXPECT_EQ(rfpro::ListRaceArchives(), (QStringList{u"hb030301.LZH"_s, u"hb020105.LZH"_s, u"hb011231.LZH"_s}));
    EXPECT_EQ(rfpro::OddsArchiveName(u"hb020105.LZH"_s), u"j020105.LZH"_s);

    rfpro::test::RecordingSink sink;
    EXPECT_FALSE(rfpro::AcceptRaceArchive(u"hb011231.LZH"_s));
    EXPECT_EQ(sink.texts.last(), u"選択したデータには対応していません。2002年以降のデータに対応しています。"_s);
    EXPECT_EQ(sink.titles.last(), u"確認"_s);
    EXPECT_FALSE(rfpro::AcceptRaceArchive(u"hb030301.LZH"_s));
    EXPECT_EQ(sink.texts.last(), u"「予想オッズファイル(j030301.LZH)」が見つかりません。"_s);
    EXPECT_EQ(sink.titles.last(), u"注意"_s);
    EXPECT_TRUE(rfpro::AcceptRaceArchive(u"hb020105.LZH"_s));
}

TEST_F(DayImportTest, DamagedArchivesStopBeforeTheDatabase)
{
    supplySampleArchives();
    QFile odds(archives() + u"j020105.LZH"_s);
    ASSERT_TRUE(odds.resize(odds.size() / 2));
    rfpro::test::RecordingSink sink;
    EXPECT_EQ(rfpro::ImportDay(u"hb020105.LZH"_s, rfpro::NoProgress()), rfpro::DayImportResult::Failed);
    ASSERT_EQ(sink.texts.size(), 1);
    // The message says what was wrong, naming the member or the archive.
    EXPECT_TRUE(sink.texts[0].startsWith(u"オッズファイルの解凍に失敗しました。\n"_s)) << sink.texts[0].toStdString();
    EXPECT_TRUE(sink.texts[0].contains(u"QDR_ODS.rx2"_s) || sink.texts[0].contains(u"j020105.LZH"_s))
        << sink.texts[0].toStdString();
    EXPECT_TRUE(sink.texts[0].contains(u"途中で切れて"_s)) << sink.texts[0].toStdString();
    EXPECT_EQ(sink.titles, QStringList{u"確認メッセージ"_s});
    EXPECT_EQ(count(u"SELECT count(*) FROM W_DEN1"_s), 0);
}

TEST_F(DayImportTest, TheCommandLineImportRunsTheSameSteps)
{
    supplySampleArchives();
    touch(rfpro::gAppPath + u"rfioTMP.mdb"_s); // left over by an interrupted run
    rfpro::gDb.reset();

    QProcess rfproCommand;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, m_folder.root() + u"/config"_s);
    rfproCommand.setProcessEnvironment(env);
    rfproCommand.start(QStringLiteral(RFPRO_PROGRAM), {u"import"_s, u"hb020105.LZH"_s, u"--app-dir"_s, rfpro::gAppPath});
    ASSERT_TRUE(rfproCommand.waitForFinished(60000));
    const QString errors = QString::fromUtf8(rfproCommand.readAllStandardError());
    EXPECT_EQ(rfproCommand.exitCode(), 0) << errors.toStdString();
    EXPECT_TRUE(errors.contains(u"予想オッズ　読込み中！！"_s));
    // The working database and the history of the day's suggestions; nothing temporary is left.
    EXPECT_EQ(QDir(rfpro::gAppPath).entryList(QDir::Files), (QStringList{u"rfioHistory.mdb"_s, u"rfioPro.mdb"_s}));
    // The history is the user's alone from its creation, as the database is.
    EXPECT_EQ(rfpro::test::FileMode(rfpro::gAppPath + u"rfioHistory.mdb"_s), 0600u);

    rfpro::OpenDb();
    EXPECT_EQ(count(u"SELECT count(*) FROM T_kaisaiti"_s), 3);
    EXPECT_EQ(rfpro::gDb->snapshot(u"SELECT kai FROM T_kaisaiti WHERE kno = 3"_s).field(0).toString(), u"a0211"_s);
    EXPECT_EQ(count(u"SELECT count(*) FROM W_UMA WHERE ROTE > 0"_s) > 0, true);
    // Times come from the archive: a horse last run on 2001-12-22 is two weeks from the file time.
    EXPECT_GT(count(u"SELECT count(*) FROM W_UMA WHERE ROTE = 2"_s), 0);

    rfproCommand.start(QStringLiteral(RFPRO_PROGRAM), {u"import"_s, u"hb011231.LZH"_s, u"--app-dir"_s, rfpro::gAppPath});
    ASSERT_TRUE(rfproCommand.waitForFinished(60000));
    EXPECT_NE(rfproCommand.exitCode(), 0);
}

TEST_F(DayImportTest, TheDaysSuggestionsAreRecordedAndAnotherImportOfTheDayReplacesThem)
{
    supplySampleArchives();
    ASSERT_EQ(rfpro::ImportDay(u"hb020105.LZH"_s, rfpro::NoProgress()), rfpro::DayImportResult::Imported);
    auto races = rfpro::HistoryStore::open()->races({});
    ASSERT_EQ(qint64(races.size()), count(u"SELECT count(*) FROM W_DEN1"_s));
    const auto race = std::find_if(races.begin(), races.end(), [](const rfpro::HistoryRace& r) {
        return r.raceClass != u"00001" && r.rno == 9 && r.runners >= 8;
    });
    ASSERT_NE(race, races.end());
    EXPECT_EQ(race->ymd, u"20020105"_s);
    EXPECT_EQ(race->ranked, rfpro::ReadRankedRunners(race->raceCode));
    EXPECT_EQ(race->kaime, rfpro::SelectionRows(race->ranked, race->raceClass, 9, race->venueRaces - 3));
    EXPECT_FALSE(race->kaime[13].isEmpty()); // race 9 of a twelve-race venue has trifecta lines

    // The user marks the fifth-ranked horse and imports the day again with the points on.
    const int fifth = race->ranked[4];
    const QString code = race->raceCode;
    const QString horse = rfpro::gDb->snapshot(u"SELECT UMACD FROM W_DEN2 WHERE RACECD = ? AND umaban = ?"_s,
                                               {code, fifth}).field(0).toString();
    rfpro::gDb->execute(u"INSERT INTO MY_data VALUES (1, ?, ?, 1, 99)"_s, {horse, u"印の馬"_s});
    rfpro::gUseMyPoints = true;
    ASSERT_EQ(rfpro::ImportDay(u"hb020105.LZH"_s, rfpro::NoProgress()), rfpro::DayImportResult::Imported);
    rfpro::gUseMyPoints = false;

    auto history = rfpro::HistoryStore::open();
    EXPECT_EQ(history->days(), QStringList{u"20020105"_s});
    races = history->races({});
    ASSERT_EQ(qint64(races.size()), count(u"SELECT count(*) FROM W_DEN1"_s));
    const auto again = std::find_if(races.begin(), races.end(), [&](const rfpro::HistoryRace& r) {
        return r.raceCode == code;
    });
    ASSERT_NE(again, races.end());
    EXPECT_EQ(again->ranked[0], fifth);
    EXPECT_TRUE(again->kaime[1].startsWith(QString::number(fifth).rightJustified(2, u' ') + u',')) << again->kaime[1].toStdString();
    EXPECT_EQ(history->runners(again->ymd, again->basyo, again->rno).front().umaban, fifth);
}

// A day the history cannot take (another program holds the file locked) is imported all the
// same, said, and told by the exit code 3; a mark beside the history keeps it waiting, and the
// next start, `rfpro history` or import records it.
TEST_F(DayImportTest, ADayTheHistoryCannotTakeIsRecordedAtTheNextStartOrImport)
{
    supplySampleArchives();
    const QString historyPath = rfpro::gAppPath + QString::fromUtf16(rfpro::kHistoryFile);
    const QString mark = historyPath + u".pending"_s;
    rfpro::HistoryStore::open(); // the file exists, with no day yet
    const auto lock = [&] {
        auto other = rfpro::db::Database::open(historyPath, rfpro::DatabasePassword());
        other->execScript(u"BEGIN EXCLUSIVE; SELECT count(*) FROM H_days"_s);
        return other;
    };
    {
        auto holder = lock();
        rfpro::test::RecordingSink sink;
        EXPECT_EQ(rfpro::ImportDay(u"hb020105.LZH"_s, rfpro::NoProgress()), rfpro::DayImportResult::Unrecorded);
        EXPECT_EQ(rfpro::DayImportExitCode(rfpro::DayImportResult::Unrecorded), 3);
        ASSERT_EQ(sink.texts.size(), 1) << sink.texts.join(u'\n').toStdString();
        EXPECT_TRUE(sink.texts[0].startsWith(u"成績・収支に取り込んだ日を記録できませんでした。"_s)) << sink.texts[0].toStdString();
        EXPECT_TRUE(QFile::exists(mark));
    }
    EXPECT_TRUE(rfpro::HistoryStore::open()->days().isEmpty());
    EXPECT_TRUE(rfpro::RecordPendingDay());
    EXPECT_FALSE(QFile::exists(mark));
    EXPECT_EQ(rfpro::HistoryStore::open()->days(), QStringList{u"20020105"_s});
    EXPECT_FALSE(rfpro::RecordPendingDay()); // nothing waits any more

    // The command line: exit 3 with the reason; the next import records the day it replaces.
    rfpro::HistoryStore::open()->database().execScript(u"DELETE FROM H_days; DELETE FROM H_races"_s);
    rfpro::gDb.reset();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, m_folder.root() + u"/config"_s);
    {
        auto holder = lock();
        QProcess command;
        command.setProcessEnvironment(env);
        command.start(QStringLiteral(RFPRO_PROGRAM), {u"import"_s, u"hb020105.LZH"_s, u"--app-dir"_s, rfpro::gAppPath});
        ASSERT_TRUE(command.waitForFinished(60000));
        const QString errors = QString::fromUtf8(command.readAllStandardError());
        EXPECT_EQ(command.exitCode(), 3) << errors.toStdString();
        EXPECT_TRUE(errors.contains(u"記録できませんでした"_s)) << errors.toStdString();
    }
    // The next command that reads the history records the day first.
    EXPECT_TRUE(QFile::exists(mark));
    {
        QProcess command;
        command.setProcessEnvironment(env);
        command.start(QStringLiteral(RFPRO_PROGRAM), {u"history"_s, u"--app-dir"_s, rfpro::gAppPath});
        ASSERT_TRUE(command.waitForFinished(60000));
        EXPECT_EQ(command.exitCode(), 0) << command.readAllStandardError().toStdString();
    }
    EXPECT_FALSE(QFile::exists(mark));
    EXPECT_EQ(rfpro::HistoryStore::open()->days(), QStringList{u"20020105"_s});
    rfpro::HistoryStore::open()->database().execScript(u"DELETE FROM H_days; DELETE FROM H_races"_s);
    rfpro::OpenDb();
    ASSERT_EQ(rfpro::ImportDay(u"hb020105.LZH"_s, rfpro::NoProgress()), rfpro::DayImportResult::Imported);
    EXPECT_EQ(rfpro::HistoryStore::open()->days(), QStringList{u"20020105"_s});
    EXPECT_FALSE(QFile::exists(mark));
}

// A history file cut short (a copy that stopped, a disk that failed): the day is imported all
// the same, `rfpro import` exits 3 naming the damaged file, and nothing is written into it;
// once the user puts his copy back, the next start records the day.
TEST_F(DayImportTest, ATruncatedHistoryIsLeftAsItIsAndTheDayWaitsForTheNextStart)
{
    supplySampleArchives();
    const QString historyPath = rfpro::gAppPath + QString::fromUtf16(rfpro::kHistoryFile);
    const QString mark = historyPath + u".pending"_s;
    const QString copy = m_folder.root() + u"/history-copy.mdb"_s;
    rfpro::HistoryStore::open(); // the user's copy, from before this day
    ASSERT_TRUE(QFile::copy(historyPath, copy));
    ASSERT_EQ(rfpro::ImportDay(u"hb020105.LZH"_s, rfpro::NoProgress()), rfpro::DayImportResult::Imported);
    const qint64 whole = QFileInfo(historyPath).size();
    rfpro::gDb.reset();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, m_folder.root() + u"/config"_s);

    // Cut in its middle, at a page's end, and within the first page.
    for (const qint64 size : {whole / 2 + 100, qint64(4096), qint64(100)}) {
        SCOPED_TRACE("cut to " + std::to_string(size) + " bytes");
        QFile history(historyPath);
        ASSERT_TRUE(history.resize(size));
        ASSERT_TRUE(history.open(QIODevice::ReadOnly));
        const QByteArray cut = history.readAll();
        history.close();

        QProcess command;
        command.setProcessEnvironment(env);
        command.start(QStringLiteral(RFPRO_PROGRAM), {u"import"_s, u"hb020105.LZH"_s, u"--app-dir"_s, rfpro::gAppPath});
        ASSERT_TRUE(command.waitForFinished(60000));
        const QString errors = QString::fromUtf8(command.readAllStandardError());
        EXPECT_EQ(command.exitCode(), 3) << errors.toStdString();
        EXPECT_TRUE(errors.contains(u"成績・収支に取り込んだ日を記録できませんでした。"_s)) << errors.toStdString();
        EXPECT_TRUE(errors.contains(historyPath)) << errors.toStdString();
        if (size >= 4096) {
            EXPECT_TRUE(errors.contains(u"ファイルが途中で切れているか、壊れています"_s)) << errors.toStdString();
        }
        ASSERT_TRUE(history.open(QIODevice::ReadOnly));
        EXPECT_EQ(history.readAll(), cut) << "nothing is written into the damaged file";
        history.close();
        EXPECT_TRUE(QFile::exists(mark));
        rfpro::OpenDb();
        EXPECT_EQ(rfpro::gDb->snapshot(u"PRAGMA integrity_check"_s).field(0).toString(), u"ok"_s);
        EXPECT_GT(count(u"SELECT count(*) FROM W_DEN1"_s), 0);
        rfpro::gDb.reset();
    }

    // The user's copy put back: the next start records the day it lacks.
    ASSERT_TRUE(QFile::remove(historyPath));
    ASSERT_TRUE(QFile::copy(copy, historyPath));
    rfpro::OpenDb();
    EXPECT_TRUE(rfpro::HistoryStore::open()->days().isEmpty());
    EXPECT_TRUE(rfpro::RecordPendingDay());
    EXPECT_EQ(rfpro::HistoryStore::open()->days(), QStringList{u"20020105"_s});
    EXPECT_FALSE(QFile::exists(mark));
}

// `rfpro import` exits 0 only when every file was imported whole, 3 when it imported the day
// with files stopped, empty or missing (naming them), and 1 when the import failed.
TEST_F(DayImportTest, TheCommandLineImportTellsByItsExitCodeWhetherEverythingWasImported)
{
    const rfpro::sample::SampleFiles day = rfpro::sample::MakeSampleDay({});
    const QByteArray noise(rfpro::sample::kRunnerRecordSize, '\n');
    const struct
    {
        const char* what;
        QByteArray races, runners;
        std::optional<rfpro::test::LzhMember> extra;
        int exitCode;
        const char16_t* named; // what standard error must say
    } cases[] = {
        {"everything whole", day.races, day.runners, {}, 0, u"完了"},
        {"an entry file that turns to line ends", day.races, day.runners + noise, {}, 3,
         u"qdr_den2.rx2（途中のレコードで読込みを止めました）"},
        {"an entry file cut in a record", day.races, day.runners.chopped(5), {}, 3,
         u"qdr_den2.rx2（途中のレコードで読込みを止めました）"},
        {"an empty race file", {}, day.runners, {}, 3, u"qdr_den1.rx2（空です）"},
        {"a member outside the folder", day.races, day.runners,
         rfpro::test::LzhMember{.name = "../evil.txt", .data = "evil"}, 1, u"「../evil.txt」：名前に「..」があり、出力フォルダの外"},
    };
    rfpro::gDb.reset();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, m_folder.root() + u"/config"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<rfpro::test::LzhMember> members{{.name = "qdr_den1.rx2", .data = c.races},
                                                    {.name = "qdr_den2.rx2", .data = c.runners},
                                                    {.name = "qdr_uma.rx2", .data = day.horses}};
        if (c.extra)
            members.insert(members.begin(), *c.extra);
        QFile::remove(rfpro::gAppPath + u"dat/qdr_den1.rx2"_s);
        ASSERT_TRUE(writeFile(archives() + u"hb020105.LZH"_s, rfpro::test::LzhArchive(members)));
        ASSERT_TRUE(writeFile(archives() + u"j020105.LZH"_s,
                              rfpro::test::LzhArchive({{.name = "QDR_ODS.rx2", .data = day.odds}})));

        QProcess rfproCommand;
        rfproCommand.setProcessEnvironment(env);
        rfproCommand.start(QStringLiteral(RFPRO_PROGRAM),
                           {u"import"_s, u"hb020105.LZH"_s, u"--app-dir"_s, rfpro::gAppPath});
        ASSERT_TRUE(rfproCommand.waitForFinished(60000));
        const QString errors = QString::fromUtf8(rfproCommand.readAllStandardError());
        EXPECT_EQ(rfproCommand.exitCode(), c.exitCode) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QString::fromUtf16(c.named))) << errors.toStdString();
        EXPECT_FALSE(QFile::exists(m_folder.root() + u"/app/evil.txt"_s));
    }
}

// A member the archives lack, or one that holds nothing, is named and the day counts as
// incomplete (exit 3); the file an earlier import left in "dat" never stands in for it, so
// none of the previous day's rows show under the new day.
TEST_F(DayImportTest, AMissingOrEmptyMemberIsNamedAndNothingOfThePreviousDayStandsInForIt)
{
    using rfpro::sample::SampleFiles;
    const SampleFiles previous = rfpro::sample::MakeSampleDay({.seed = 7});
    const SampleFiles day = rfpro::sample::MakeSampleDay({});
    const struct
    {
        const char* name;
        QByteArray SampleFiles::*data;
        std::vector<const char16_t*> tables; // what the member fills
    } members[] = {
        {"qdr_den1.rx2", &SampleFiles::races, {u"W_DEN1", u"T_kaisaiti", u"T_kaisaibiM"}},
        {"qdr_den2.rx2", &SampleFiles::runners, {u"W_DEN2"}},
        {"qdr_uma.rx2", &SampleFiles::horses, {u"W_UMA", u"W_SEI2"}},
        {"QDR_ODS.rx2", &SampleFiles::odds, {u"K_odds", u"K_oddsUmaYoso"}},
    };
    // Both archives of a day, `left` out or emptied when given.
    const auto writeArchives = [&](const SampleFiles& files, const char* left, bool empty) {
        std::vector<rfpro::test::LzhMember> races;
        std::vector<rfpro::test::LzhMember> odds;
        for (const auto& m : members) {
            if (left && std::strcmp(m.name, left) == 0 && !empty)
                continue;
            const QByteArray data = left && std::strcmp(m.name, left) == 0 ? QByteArray() : files.*m.data;
            (m.data == &SampleFiles::odds ? odds : races).push_back({.name = m.name, .data = data});
        }
        return writeFile(archives() + u"hb020105.LZH"_s, rfpro::test::LzhArchive(races))
            && writeFile(archives() + u"j020105.LZH"_s, rfpro::test::LzhArchive(odds));
    };

    for (const auto& m : members) {
        for (const bool empty : {false, true}) {
            SCOPED_TRACE(std::string(m.name) + (empty ? " empty" : " missing"));
            ASSERT_TRUE(writeArchives(previous, nullptr, false));
            {
                rfpro::test::RecordingSink quiet;
                ASSERT_EQ(rfpro::ImportDay(u"hb020105.LZH"_s, rfpro::NoProgress()), rfpro::DayImportResult::Imported);
            }
            for (const char16_t* table : m.tables)
                ASSERT_GT(count(u"SELECT count(*) FROM "_s + QString::fromUtf16(table)), 0);

            ASSERT_TRUE(writeArchives(day, m.name, empty));
            rfpro::test::RecordingSink sink;
            QStringList incomplete;
            const auto result = rfpro::ImportDay(u"hb020105.LZH"_s, rfpro::NoProgress(), &incomplete);
            EXPECT_EQ(rfpro::DayImportExitCode(result), 3);
            const QString named = QString::fromLatin1(m.name) + (empty ? u"（空です）"_s : u"（見つかりません）"_s);
            EXPECT_EQ(incomplete, QStringList{named});
            EXPECT_TRUE(sink.texts.join(u'\n').contains(u"（"_s + QString::fromLatin1(m.name) + u"）が"_s))
                << sink.texts.join(u'\n').toStdString();
            for (const char16_t* table : m.tables)
                EXPECT_EQ(count(u"SELECT count(*) FROM "_s + QString::fromUtf16(table)), 0) << QString::fromUtf16(table).toStdString();
            EXPECT_EQ(QFile::exists(rfpro::gAppPath + u"dat/"_s + QString::fromLatin1(m.name)), empty);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
