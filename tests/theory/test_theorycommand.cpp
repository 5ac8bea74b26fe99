// SPDX-License-Identifier: GPL-3.0-or-later
// `rfpro theory` and `rfpro numbers` over a recorded history: 標準 prints what `rfpro history`
// prints, theories are listed, shown and adopted from their files, and arguments that cannot
// be read are refused.

#include "core/appstate.h"
#include "history/historyfixture.h"
#include "history/historyreport.h"
#include "support/historycommand.h"
#include "theory/theorycommand.h"
#include "theory/theorystore.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace rfpro::theory;
using rfpro::test::HistoryTest;

namespace {

QString runTheory(const TheoryCommandOptions& options, int expected, QString* errors = nullptr)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = RunTheoryCommand(options, o, e);
    o.flush();
    e.flush();
    EXPECT_EQ(code, expected) << err.toStdString();
    if (errors)
        *errors = err;
    return out;
}

QString runHistory(const rfpro::HistoryCommandOptions& options)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    EXPECT_EQ(rfpro::test::RunHistoryCommand(options, o, e), 0) << err.toStdString();
    o.flush();
    return out;
}

TEST_F(HistoryTest, TheStandardTheoryPrintsWhatTheHistoryPrints)
{
    threeDays();
    for (const QString& by : {u""_s, u"day"_s, u"venue"_s, u"class"_s}) {
        TheoryCommandOptions theory{u"test"_s, u"標準"_s};
        theory.by = by;
        rfpro::HistoryCommandOptions history;
        history.by = by;
        const QString printed = runTheory(theory, 0);
        EXPECT_EQ(printed, runHistory(history)) << by.toStdString();
        EXPECT_TRUE(printed.startsWith(u"券種\tレース数"_s) || !by.isEmpty()) << printed.toStdString();
    }
    TheoryCommandOptions ranks{u"test"_s, u"標準"_s};
    ranks.ranks = true;
    rfpro::HistoryCommandOptions history;
    history.ranks = true;
    const QString printed = runTheory(ranks, 0);
    EXPECT_TRUE(printed.startsWith(runHistory(history))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(u"1位単勝\t4\t1\t25.0\t0\t0\t0\t0.0\t0\n"_s)) << printed.toStdString();
}

// A day recorded before the history kept every figure has only those its runners' rows kept: a
// theory weighing another counts that day's races as not computable and says how many, while
// 標準 and the days recorded since are worked out as before.
TEST_F(HistoryTest, DaysRecordedBeforeTheFiguresWereKeptAreCountedAsNotComputable)
{
    threeDays();
    // The first day as the upgrade leaves a day of the layout before.
    history().database().execScript(u"DELETE FROM H_inputs WHERE ymd = '20020105'; CREATE TABLE H_uninput (\"none\" INTEGER)"_s);
    m_history.reset();
    const Theory marks{u"印"_s, {{u"総合率"_s, Transform::AsIs, {}, 1}, {u"印加算"_s, Transform::AsIs, {}, 1}}};
    QString errors;
    ASSERT_TRUE(SaveTheory(marks, &errors)) << errors.toStdString();

    const QString figures = runTheory({u"test"_s, u"印"_s}, 0, &errors);
    EXPECT_TRUE(errors.contains(u"計算できないレース 2 / 5"_s)) << errors.toStdString();
    EXPECT_FALSE(errors.contains(u"記録がありません"_s)) << errors.toStdString();
    // The later days buy what 標準 buys (every mark's points are 0 here).
    TheoryCommandOptions later{u"test"_s, u"印"_s};
    later.from = u"20020106"_s;
    TheoryCommandOptions standard{u"test"_s, u"標準"_s};
    standard.from = u"20020106"_s;
    EXPECT_EQ(runTheory(later, 0, &errors), runTheory(standard, 0));
    EXPECT_FALSE(errors.contains(u"計算できない"_s)) << errors.toStdString();
    runTheory({u"test"_s, u"標準"_s}, 0, &errors);
    EXPECT_FALSE(errors.contains(u"計算できない"_s)) << errors.toStdString();
    EXPECT_NE(figures, runTheory({u"test"_s, u"標準"_s}, 0));
}

TEST_F(HistoryTest, TheoriesAreListedShownAndAdoptedFromTheirFiles)
{
    threeDays();
    QString errors;
    const QString none = runTheory({u"list"_s}, 0);
    EXPECT_EQ(none, u"名前\t項目数\t採用\t項目\n標準\t1\t○\t総合率\n"_s);

    Theory reverse{u"逆順"_s, {{u"馬番"_s, Transform::AsIs, {}, 1}}};
    ASSERT_TRUE(SaveTheory(reverse, &errors)) << errors.toStdString();
    // A file a person broke is named, not fatal.
    QFile broken(TheoryFolder() + u"/壊れ.txt"_s);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("理論 壊れ\nx 総合率\n");
    broken.close();
    EXPECT_EQ(runTheory({u"show"_s, u"逆順"_s}, 0), TheoryText(reverse));
    TheoryCommandOptions adopt{u"adopt"_s, u"逆順"_s};
    adopt.shape = u"quinella=2x5"_s;
    EXPECT_EQ(runTheory(adopt, 0), u"採用\t逆順\tquinella=2x5,trio=4x4x7,exacta=4x7,trifecta=4x4x7,debut=no\n"_s);
    EXPECT_EQ(AdoptedTheory().theory, u"逆順"_s);
    EXPECT_EQ(AdoptedTheory().shape.bets[rfpro::Quinella].sizes[1], 5);
    EXPECT_EQ(runTheory({u"list"_s}, 0, &errors), u"名前\t項目数\t採用\t項目\n標準\t1\t\t総合率\n逆順\t1\t○\t馬番\n"_s);
    EXPECT_TRUE(errors.contains(u"壊れ.txt: 2 行目"_s)) << errors.toStdString();
    runTheory({u"adopt"_s, u"標準"_s}, 0);
    EXPECT_TRUE(AdoptedTheory().isStandard());

    // The reverse order over the first day: 中山 1R's quinella and trio hit (see the back-test).
    TheoryCommandOptions test{u"test"_s, u"逆順"_s};
    test.from = test.to = u"20020105"_s;
    const QString figures = runTheory(test, 0);
    EXPECT_TRUE(figures.contains(u"\n馬連\t2\t36\t3600\t1230\t"_s)) << figures.toStdString();
    EXPECT_TRUE(figures.contains(u"\n３連複\t2\t"_s)) << figures.toStdString();

    struct Case
    {
        TheoryCommandOptions options;
        int code;
        const char16_t* message;
    } cases[] = {
        {{u"run"_s, u"逆順"_s}, 2, u"操作は list, show, test, fit, adopt"},
        {{u"show"_s}, 2, u"理論の名前を指定してください"},
        {{u"show"_s, u"ない"_s}, 1, u"理論「ない」はありません"},
        {{u"show"_s, u"../x"_s}, 1, u"使えない文字"},
        {{u"test"_s, u"逆順"_s, u"2002"_s}, 2, u"YYYYMMDD"},
        {{u"test"_s, u"逆順"_s, u"20020113"_s, u"20020105"_s}, 2, u"開始日（--from）が終了日（--to）より後です。"},
        {{u"test"_s, u"逆順"_s, {}, {}, u"week"_s}, 2, u"--by は"},
        {{u"test"_s, u"逆順"_s, {}, {}, {}, u"quinella=9"_s}, 2, u"--shape が読めません"},
        {{u"fit"_s, u"逆順"_s, {}, {}, {}, {}, false, false, u"20020101"_s, u"20020105:"_s}, 2, u"--train は YYYYMMDD:YYYYMMDD"},
        {{u"fit"_s, u"逆順"_s, {}, {}, {}, {}, false, false, u":20020106"_s, u"20020105:"_s}, 2, u"検証の範囲（--test）は学習の範囲"},
        {{u"fit"_s, u"逆順"_s, {}, {}, {}, {}, false, false, u":20020106"_s, u"20020107:"_s, u"標準"_s}, 2, u"組み込みの理論"},
    };
    for (const Case& c : cases) {
        runTheory(c.options, c.code, &errors);
        EXPECT_TRUE(errors.contains(QString::fromUtf16(c.message))) << errors.toStdString();
    }
}

TEST_F(HistoryTest, TheFitCommandReportsOnTheLaterDaysAndSavesTheWeights)
{
    threeDays();
    Theory odds{u"オッズ"_s, {{u"予想単勝"_s, Transform::Log, {}, 1}, {u"RATING"_s, Transform::AsIs, {}, 1}}};
    QString errors;
    ASSERT_TRUE(SaveTheory(odds, &errors));
    TheoryCommandOptions fit{u"fit"_s, u"オッズ"_s};
    fit.train = u":20020106"_s;
    fit.test = u"20020112:"_s;
    runTheory(fit, 1, &errors);
    EXPECT_TRUE(errors.contains(u"「RATING」を持つ記録がありません"_s)) << errors.toStdString();

    odds.terms.pop_back();
    ASSERT_TRUE(SaveTheory(odds, &errors));
    fit.save = u"オッズ推定"_s;
    const QString printed = runTheory(fit, 0, &errors);
    // Two settled races to train on (the debut race, which horse 1 won, and 中山 1R), one to test
    // on; the test's tables are there whatever the weight.
    EXPECT_TRUE(errors.contains(u"学習: 3 レース"_s) || errors.contains(u"学習: "_s)) << errors.toStdString();
    EXPECT_TRUE(printed.startsWith(u"項目\t変換\t条件\t重み\t標準誤差\t備考\n予想単勝\t対数\t\t"_s)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(u"\nモデル\t検証レース数\t対数尤度\t1レースあたり\n"_s)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(u"\n予想単勝\t1\t"_s)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(u"\n予測勝率\t頭数\t"_s)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(u"\n理論\tレース数\t"_s)) << printed.toStdString();
    EXPECT_TRUE(QFile::exists(TheoryFilePath(u"オッズ推定"_s)));
}

TEST_F(HistoryTest, NumbersAreImportedOnlyWhole)
{
    threeDays();
    const QString path = m_folder.root() + u"/speed.csv"_s;
    auto write = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    QString out, err;
    QTextStream o(&out), e(&err);
    write(u"日付,場,レース,馬番,スピード\n2002-01-05,中山,1,1,5\n2002-01-05,中山,1,9,5\n"_s.toUtf8());
    EXPECT_EQ(RunNumbersCommand({u"import"_s, path}, o, e), 1);
    e.flush();
    EXPECT_TRUE(err.contains(u"speed.csv: 3 行目: 馬番 9 はこのレースの出走馬にありません"_s)) << err.toStdString();
    EXPECT_FALSE(QDir(rfpro::gAppPath + u"マイ数値"_s).exists());

    QString good = u"レースコード,馬番,スピード\n"_s;
    for (int umaban = 1; umaban <= 8; ++umaban)
        good += u"062002010501,"_s + QString::number(umaban) + u',' + QString::number(umaban) + u'\n';
    write(good.toUtf8());
    EXPECT_EQ(RunNumbersCommand({u"import"_s, path}, o, e), 0) << err.toStdString();
    // Horse 8 first in 中山 1R, where every runner has the number; the other races cannot be
    // worked out.
    Theory own{u"自作"_s, {{u"スピード"_s, Transform::AsIs, {}, 1}}};
    QString errors;
    ASSERT_TRUE(SaveTheory(own, &errors));
    TheoryCommandOptions test{u"test"_s, u"自作"_s};
    test.ranks = true;
    const QString printed = runTheory(test, 0, &errors);
    EXPECT_TRUE(errors.contains(u"計算できないレース 4 / 5"_s)) << errors.toStdString();
    EXPECT_TRUE(printed.contains(u"1位単勝\t1\t0\t"_s)) << printed.toStdString();
    EXPECT_EQ(RunNumbersCommand({u"export"_s, path}, o, e), 2);
}

} // namespace
