// SPDX-License-Identifier: GPL-3.0-or-later
// The user's own numbers: files refused whole with their line and column, the three encodings
// read alike, and a good file imported into the application folder.

#include "core/appstate.h"
#include "import/cp932.h"
#include "support/appfolder.h"
#include "theory/dataset.h"
#include "theory/ownnumbers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace rfpro::theory;

namespace {

// 2002-01-05 中山 1R (race code 060200010501) with horses 1 to 8, and 2R with 1 to 10.
Dataset recorded()
{
    // Two races on one day at one venue: 1R with eight runners and 2R with ten. `begin` gets the
    // history first, then one `addRace` per history race in the same order, so race index 0 is 1R
    // and index 1 is 2R.
    std::vector<rfpro::HistoryRace> races(2);
    for (int r = 0; r < 2; ++r) {
        races[std::size_t(r)].ymd = u"20020105"_s;
        races[std::size_t(r)].basyo = u"中山"_s;
        races[std::size_t(r)].rno = r + 1;
        // The 11-character prefix plus the race number gives the 12-digit codes 062002010501 and
        // 062002010502 that the CSV rows use. The short-code case uses the prefix alone.
        races[std::size_t(r)].raceCode = u"06200201050"_s + QString::number(r + 1);
        races[std::size_t(r)].runners = 8 + 2 * r;
    }
    rfpro::HistoryData history;
    history.races = std::move(races);
    // One default result per race, so there are as many results as races.
    history.results = std::vector<rfpro::RaceResult>(2);
    Dataset data;
    data.begin(history);
    data.addRace({}, {1, 2, 3, 4, 5, 6, 7, 8});
    data.addRace({}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    return data;
}

// Lets each case be written as readable text but stored as the UTF-8 bytes the importer reads from
// disk.
QByteArray utf8(const char16_t* text)
{
    return QString::fromUtf16(text).toUtf8();
}

// Every case is written over the same x.csv. Messages begin with "x.csv" because the error names
// the file by its file name. The fragments also show that a date written 20020105 or 2002-01-05
// counts as the same day, and that a duplicate row names the earlier row it repeats.
TEST(OwnNumbers, BadFilesAreRefusedWholeWithLineAndColumn)
{
    rfpro::test::AppFolder folder;
    const Dataset data = recorded();
    struct Case
    {
        // Only a label for the failure output.
        const char* what;
        QByteArray bytes;
        // A fragment the error must contain, not the whole message, so cases can check just the
        // part that matters.
        const char16_t* message;
    } cases[] = {
        {"no horse number column", utf8(u"日付,場,レース,スピード\n2002-01-05,中山,1,50\n"), u"x.csv: 1 行目: 「馬番」の列がありません"},
        {"no race columns", utf8(u"日付,馬番,スピード\n2002-01-05,1,50\n"), u"1 行目: レースを示す列"},
        {"no number column", utf8(u"レースコード,馬番\n062002010501,1\n"), u"1 行目: 数値の列がありません"},
        {"a column twice", utf8(u"レースコード,馬番,a,a\n062002010501,1,2,3\n"), u"1 行目 4 列目: 見出し「a」が二度"},
        {"a program's term", utf8(u"レースコード,馬番,総合率\n062002010501,1,2\n"), u"1 行目 3 列目: 「総合率」はプログラムの項目"},
        {"a row short of a column", utf8(u"レースコード,馬番,a\n062002010501,1,2\n062002010501,2\n"), u"3 行目 3 列目: 列の数が見出しと違います"},
        {"a bad date", utf8(u"日付,場,レース,馬番,a\n2002-13-05,中山,1,1,2\n"), u"2 行目 1 列目: 日付が読めません"},
        {"a bad race number", utf8(u"日付,場,レース,馬番,a\n2002-01-05,中山,13,1,2\n"), u"2 行目 3 列目: レース番号は"},
        {"a short race code", utf8(u"レースコード,馬番,a\n06200201050,1,2\n"), u"2 行目 1 列目: レースコードは 12 桁"},
        {"a horse number out of range", utf8(u"レースコード,馬番,a\n062002010501,19,2\n"), u"2 行目 2 列目: 馬番は 1 から 18"},
        {"a horse not in the race", utf8(u"レースコード,馬番,a\n062002010501,9,2\n"), u"2 行目: 馬番 9 はこのレースの出走馬にありません（8 頭）"},
        {"not a number", utf8(u"日付,場,レース,馬番,スピード,調教\n2002/1/5,中山,1,1,52.5,B1\n"), u"2 行目 6 列目: 「調教」の値が数ではありません: 「B1」"},
        {"a duplicate row", utf8(u"日付,場,レース,馬番,a\n20020105,中山,2,3,1\n2002-01-05,中山,2,3,2\n"), u"3 行目 4 列目: 同じレースの同じ馬番の行が 2 行目にも"},
        {"an unknown race", utf8(u"日付,場,レース,馬番,a\n2002-01-05,京都,1,1,2\n"), u"2 行目 1 列目: このレースは記録にありません（20020105 京都 1R）"},
        {"neither UTF-8 nor CP932", QByteArray("\xEF\xBB\xBF" "a,b\n\xff\xfe\n"), u"x.csv: 2 行目: 文字が読めません"},
        {"CP932 with a bad row", rfpro::EncodeCp932(u"日付,場,レース,馬番,スピード\n2002-01-05,中山,1,1,速い\n"_s), u"2 行目 5 列目: 「スピード」の値が数ではありません: 「速い」"},
        {"empty", QByteArray("\r\n\n"), u"x.csv: 見出しの行がありません"},
    };
    const QString path = folder.root() + u"/x.csv"_s;
    for (const Case& c : cases) {
        QFile file(path);
        // Truncate is needed because each case is shorter or longer than the one before. Without
        // it, a short case would keep the tail of the previous bytes.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        QString error;
        EXPECT_FALSE(ImportOwnNumbers(path, data, &error)) << c.what;
        EXPECT_TRUE(error.contains(QString::fromUtf16(c.message))) << c.what << ": " << error.toStdString();
        // Checked after every case, so none of the refused files, including earlier ones, may have
        // created the kept folder.
        EXPECT_FALSE(QDir(rfpro::gAppPath + QString::fromUtf16(kOwnNumbersFolder)).exists()) << c.what;
    }
}

TEST(OwnNumbers, TheThreeEncodingsReadAlikeAndAGoodFileBecomesTerms)
{
    rfpro::test::AppFolder folder;
    // The quoted header keeps its comma as part of one column name, the line ends are CRLF, and
    // the second row leaves スピード empty.
    const QString text = u"日付,場,レース,馬番,スピード,\"調教,評価\"\r\n2002-01-05,中山,1,3,52.5,-1\r\n"
                         "2002-01-05,中山,1,4,,2\r\n"_s;
    // The same text as plain UTF-8, as UTF-8 with a byte-order mark, and as CP932. All three must
    // parse to the same names and values.
    const QByteArray forms[] = {text.toUtf8(), "\xEF\xBB\xBF" + text.toUtf8(), rfpro::EncodeCp932(text)};
    for (const QByteArray& bytes : forms) {
        QString error;
        const auto numbers = ParseOwnNumbers(bytes, u"x.csv"_s, &error);
        ASSERT_TRUE(numbers) << error.toStdString();
        // Only the number columns become names; the date, venue, race and horse-number columns
        // identify the runner.
        EXPECT_EQ(numbers->names, (QStringList{u"スピード"_s, u"調教,評価"_s}));
        ASSERT_EQ(numbers->rows.size(), 2u);
        EXPECT_EQ(numbers->rows[0].basyo, u"中山"_s);
        EXPECT_EQ(numbers->rows[0].values, (std::vector<double>{52.5, -1}));
        EXPECT_FALSE(IsKnown(numbers->rows[1].values[0])) << "an empty cell is a number not given";
    }

    const QString path = folder.root() + u"/day.csv"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A CP932 file addressed by race code that gives 2R's horse 10 a value.
    file.write(rfpro::EncodeCp932(u"レースコード,馬番,スピード\n062002010502,10,7\n"_s));
    file.close();
    Dataset data = recorded();
    QString error;
    ASSERT_TRUE(ImportOwnNumbers(path, data, &error)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(rfpro::gAppPath + QString::fromUtf16(kOwnNumbersFolder) + u"/day.csv"_s));
    QStringList notes;
    // Reads the kept files back into the dataset. An empty note list means no two kept files
    // overlapped.
    LoadOwnNumbersFolder(data, &notes);
    EXPECT_TRUE(notes.isEmpty()) << notes.join(u'\n').toStdString();
    EXPECT_EQ(data.ownNames(), QStringList{u"スピード"_s});
    const double* speed = data.column(u"スピード"_s);
    ASSERT_NE(speed, nullptr);
    // The column holds every runner of every race in one run. 2R's first runner is at `first`, so
    // its horse 10 is at `first` + 9.
    EXPECT_EQ(speed[data.races()[1].first + 9], 7);
    // Index 0 is 1R's horse 1, which the file never mentioned, so it has no value.
    EXPECT_FALSE(IsKnown(speed[0]));
}

// Two kept files may not both give a runner the same column: which one counted would hang on
// their names. An import that would do so is refused naming the other file; the same file again
// (corrected) replaces itself; files put in the folder by hand that overlap are read with a note.
TEST(OwnNumbers, TwoFilesNeverGiveARunnerTheSameColumn)
{
    rfpro::test::AppFolder folder;
    const Dataset data = recorded();
    // Writes UTF-8 text into the folder root, outside the kept folder, and returns the path to
    // import.
    const auto write = [&folder](const QString& name, const QString& text) {
        QFile file(folder.root() + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return file.fileName();
    };
    QString error;
    ASSERT_TRUE(ImportOwnNumbers(write(u"speed.csv"_s, u"レースコード,馬番,スピード\n062002010501,1,50\n062002010501,2,51\n"_s),
                                 data, &error))
        << error.toStdString();
    // The same runner and column by date, venue and race: refused, both files named.
    EXPECT_FALSE(ImportOwnNumbers(
        write(u"speed_new.csv"_s, u"日付,場,レース,馬番,スピード\n2002-01-05,中山,1,3,49\n2002-01-05,中山,1,2,55\n"_s), data,
        &error));
    // Row 2 (horse 3) is new; row 3 (horse 2) clashes with speed.csv's own row 3. That is the
    // first clash, and the whole file is refused on it.
    EXPECT_TRUE(error.startsWith(u"speed_new.csv: 3 行目: 「スピード」の 062002010501 馬番 2 の値は、取り込んである speed.csv の 3 行目にも"_s))
        << error.toStdString();
    const QString kept = rfpro::gAppPath + QString::fromUtf16(kOwnNumbersFolder);
    EXPECT_FALSE(QFile::exists(kept + u"/speed_new.csv"_s));
    // Another column for the same runners, and the first file corrected under its own name: taken.
    EXPECT_TRUE(ImportOwnNumbers(write(u"form.csv"_s, u"レースコード,馬番,調教\n062002010501,2,1\n"_s), data, &error))
        << error.toStdString();
    // Importing under the same name replaces the kept speed.csv, so its own earlier value for
    // horse 2 is not a clash.
    EXPECT_TRUE(ImportOwnNumbers(write(u"speed.csv"_s, u"レースコード,馬番,スピード\n062002010501,2,60\n"_s), data, &error))
        << error.toStdString();

    // Put in the folder by hand, the later file by name counts, and the note says so.
    QFile::copy(folder.root() + u"/speed_new.csv"_s, kept + u"/speed_new.csv"_s);
    Dataset read = recorded();
    QStringList notes;
    LoadOwnNumbersFolder(read, &notes);
    ASSERT_EQ(notes.size(), 1) << notes.join(u'\n').toStdString();
    EXPECT_EQ(notes[0], u"speed_new.csv: 3 行目: 「スピード」の値が speed.csv にもあります。このファイルの値を使います。"_s);
    // speed_new.csv sorts after speed.csv, so its 55 wins over the corrected 60 for 1R's horse 2
    // at `first` + 1.
    EXPECT_EQ(read.column(u"スピード"_s)[read.races()[0].first + 1], 55);
}

} // namespace
