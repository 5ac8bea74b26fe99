// SPDX-License-Identifier: GPL-3.0-or-later
// The demonstration service as a user runs it: --configure points rfpro at it with a CA file that
// outlives it, says where the settings are, and gives the settings back when it stops.

#include "servicefixture.h"
#include "history/figures.h"
#include "history/historyreport.h"
#include "history/historystore.h"
#include "sampleday/season.h"
#include "service/servicehttp.h"
#include "theory/theorycommand.h"
#include "support/historycommand.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTextStream>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

TEST(Demonstration, ConfigureWritesLastingSettingsAndRestoresThemAtTheEnd)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString appDir = home.filePath(u"app"_s);
    ASSERT_TRUE(QDir().mkpath(appDir));
    ASSERT_TRUE(QFile::copy(rfpro::test::SampleDayEnvironment::database(), appDir + u"/rfioPro.mdb"_s));
    const QString settingsFile = home.filePath(u"config/rfpro/rfpro.ini"_s);
    {
        QSettings earlier(settingsFile, QSettings::IniFormat);
        earlier.setValue(u"Service/Host"_s, u"ipat.example"_s);
        earlier.setValue(u"Service/CaFile"_s, u""_s);
    }

    QProcess demo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    demo.setProcessEnvironment(environment);
    demo.start(QStringLiteral(RFPRO_FAKESERVICE), {u"--app-dir"_s, appDir, u"--configure"_s});
    QString said;
    while (!said.contains(u"INET-ID"_s) && demo.waitForReadyRead(30000))
        said += QString::fromUtf8(demo.readAllStandardOutput());
    ASSERT_TRUE(said.contains(u"INET-ID"_s)) << said.toStdString() << demo.readAllStandardError().toStdString();
    EXPECT_TRUE(said.contains(u"([Service] in "_s + settingsFile + u"), written"_s)) << said.toStdString();

    const QString caFile = appDir + u"/fakeservice-ca.pem"_s;
    {
        QSettings written(settingsFile, QSettings::IniFormat);
        EXPECT_TRUE(written.value(u"Service/Host"_s).toString().startsWith(u"127.0.0.1:"_s));
        EXPECT_EQ(written.value(u"Service/CaFile"_s).toString(), caFile);
    }
    EXPECT_TRUE(QFile::exists(caFile));

    demo.terminate(); // as Ctrl+C or a shutdown ends it
    ASSERT_TRUE(demo.waitForFinished(30000));
    said += QString::fromUtf8(demo.readAllStandardOutput());
    EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(said.contains(u"restored"_s)) << said.toStdString();
    QSettings restored(settingsFile, QSettings::IniFormat);
    EXPECT_EQ(restored.value(u"Service/Host"_s).toString(), u"ipat.example"_s);
    EXPECT_EQ(restored.value(u"Service/CaFile"_s).toString(), QString());
}

} // namespace

namespace {

using rfpro::test::ServiceTest;

// The sample season as a new user tries it: each day imported from its archives, then settled
// through the demonstration service, which pays the season's races as the season ran them. The
// history then holds four settled days, and the payout rows are the season's results.
TEST_F(ServiceTest, TheSampleSeasonImportedAndSettledDayByDay)
{
    const auto season = rfpro::test::SampleSeasonResults();
    service().reload = [&season] {
        rfpro::test::FakeDay day = rfpro::test::FakeDayFromStore(*rfpro::gDb);
        rfpro::test::ApplySeasonResults(day, season);
        return day;
    };
    const QString archives = rfpro::gAppPath + QString::fromUtf16(rfpro::kArchiveFolder) + u'/';
    ASSERT_TRUE(QDir().mkpath(archives));
    ASSERT_TRUE(QDir().mkpath(rfpro::gAppPath + QString::fromUtf16(rfpro::kWorkFolder)));
    const QStringList days{u"020105"_s, u"020106"_s, u"020112"_s, u"020113"_s};
    for (const QString& day : days) {
        for (const QString& name : QStringList{u"hb"_s + day + u".LZH"_s, u"j"_s + day + u".LZH"_s})
            ASSERT_TRUE(QFile::copy(QStringLiteral(RFPRO_SAMPLE_DIR) + u"/season/"_s + name, archives + name)) << name.toStdString();
    }

    rfpro::ServiceHttp http;
    rfpro::test::RecordingView view;
    rfpro::test::RecordingSink sink;
    for (const QString& day : days) {
        SCOPED_TRACE(day.toStdString());
        ASSERT_EQ(rfpro::ImportDay(u"hb"_s + day + u".LZH"_s, rfpro::NoProgress()), rfpro::DayImportResult::Imported)
            << sink.texts.join(u'\n').toStdString();
        ASSERT_EQ(rfpro::Login(http, view, service().inetId).outcome, rfpro::ServiceOutcome::Done) << view.status.toStdString();
        ASSERT_EQ(rfpro::DownloadPayouts(http, view, rfpro::ReadServiceDay(), service().wValue).outcome,
                  rfpro::ServiceOutcome::Done)
            << view.status.toStdString();
        const QString ymd = u"20"_s + day;
        EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki WHERE ymd = ?"_s, {ymd}),
                  count(u"SELECT count(*) FROM W_DEN1"_s));
        // Every race's winner is the season's.
        rfpro::db::Snapshot races = rfpro::gDb->snapshot(
            u"SELECT d.RACECD, s.tanno1 FROM W_DEN1 AS d JOIN K_seiseki AS s ON s.ymd = ? AND s.basyo = d.basyo "
            "AND s.rno = CAST(d.RACE AS INTEGER)"_s,
            {ymd});
        int checked = 0;
        for (; !races.eof(); races.moveNext(), ++checked)
            EXPECT_EQ(races.field(1).toInt(), season.value(races.field(0).toString()).order.value(0));
        EXPECT_GE(checked, 30);
    }

    const auto history = rfpro::HistoryStore::open();
    const auto data = rfpro::LoadHistory(*history, {});
    EXPECT_EQ(history->days(), (QStringList{u"20020105"_s, u"20020106"_s, u"20020112"_s, u"20020113"_s}));
    EXPECT_TRUE(std::all_of(data.results.begin(), data.results.end(), [](const auto& r) { return r.settled; }));
    EXPECT_TRUE(data.notes.isEmpty()) << data.notes.join(u'\n').toStdString();
    const auto byDay = rfpro::Summarize(data, rfpro::ScoreRaces(data), rfpro::Grouping::Day);
    ASSERT_EQ(byDay.size(), 5u);
    for (const auto& row : byDay) {
        EXPECT_GT(row.figures.stake, 0) << row.name.toStdString();
        EXPECT_GT(row.figures.hits, 0) << row.name.toStdString();
    }

    // 標準 as a theory prints exactly what `rfpro history` prints over the season, by every grouping.
    const auto print = [](const auto& run) {
        QString out, err;
        QTextStream o(&out), e(&err);
        EXPECT_EQ(run(o, e), 0) << err.toStdString();
        o.flush();
        return out;
    };
    for (const QString& by : {u"type"_s, u"day"_s, u"month"_s, u"venue"_s, u"pattern"_s, u"class"_s}) {
        rfpro::HistoryCommandOptions history;
        history.by = by;
        rfpro::theory::TheoryCommandOptions theory{u"test"_s, u"標準"_s};
        theory.by = by;
        const QString expected = print([&](QTextStream& o, QTextStream& e) { return rfpro::test::RunHistoryCommand(history, o, e); });
        EXPECT_EQ(print([&](QTextStream& o, QTextStream& e) { return rfpro::theory::RunTheoryCommand(theory, o, e); }), expected)
            << by.toStdString();
        EXPECT_GT(expected.count(u'\n'), 2) << expected.toStdString();
    }
    rfpro::HistoryCommandOptions ranks;
    ranks.ranks = true;
    rfpro::theory::TheoryCommandOptions theoryRanks{u"test"_s, u"標準"_s};
    theoryRanks.ranks = true;
    const QString rankLines = print([&](QTextStream& o, QTextStream& e) { return rfpro::test::RunHistoryCommand(ranks, o, e); });
    EXPECT_TRUE(print([&](QTextStream& o, QTextStream& e) { return rfpro::theory::RunTheoryCommand(theoryRanks, o, e); })
                    .startsWith(rankLines + u'\n'));
}

} // namespace
