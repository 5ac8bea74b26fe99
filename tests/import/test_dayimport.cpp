// The import of a whole purchased day: the catalogue's list and refusals, damaged archives,
// and the import through `rfpro import`.

#include "core/appstate.h"
#include "db/store.h"
#include "dayimportfixture.h"
#include "history/historystore.h"
#include "import/dayimport.h"
#include "rating/ranking.h"
#include "support/recordingsink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using rfpro::test::DayImportTest;

namespace {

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
    EXPECT_EQ(sink.texts, QStringList{u"オッズファイルの解凍に失敗しました。"_s});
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
