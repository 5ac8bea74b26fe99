// SPDX-License-Identifier: GPL-3.0-or-later
// `rfpro print` on the imported sample day: the whole day's PDF has a page per race in venue
// and race order, and pdftotext finds every runner's name, jockey and mark in its column, from
// the right in horse-number order; the paper setting; refusals of bad arguments and paths;
// standard output.

#include "core/appstate.h"
#include "db/store.h"
#include "import/dayimport.h"
#include "pdftext.h"
#include "print/cardlayout.h"
#include "support/appfolder.h"
#include "support/recordingsink.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace Qt::StringLiterals;

namespace {

struct Runner
{
    int number;
    QString name;
    QString jockey;
    QString mark;
};

struct Race
{
    QString venue;
    int number;
    std::vector<Runner> runners;
};

class PrintDayTest : public ::testing::Test
{
protected:
    // The sample day is imported once for all the tests here, and its PDF written once.
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<rfpro::test::AppFolder>();
        ASSERT_TRUE(s_folder->supplyDatabase(QStringLiteral(RFPRO_SUPPLIED_DB)));
        const QString archives = rfpro::gAppPath + u"翠馬路データ/"_s;
        ASSERT_TRUE(QDir().mkpath(archives));
        ASSERT_TRUE(QDir().mkpath(rfpro::gAppPath + u"dat"_s));
        for (const QString& name : {u"hb020105.LZH"_s, u"j020105.LZH"_s})
            ASSERT_TRUE(QFile::copy(QStringLiteral(RFPRO_SAMPLE_DIR) + u'/' + name, archives + name));
        rfpro::OpenDb();
        rfpro::test::RecordingSink sink;
        ASSERT_EQ(rfpro::ImportDay(u"hb020105.LZH"_s, rfpro::NoProgress()), rfpro::DayImportResult::Imported);
        ASSERT_EQ(print({u"--day"_s, u"--pdf"_s, dayPdf()}), 0) << s_errors.toStdString();
    }
    static void TearDownTestSuite()
    {
        rfpro::gDb.reset();
        s_folder.reset();
    }

    static QString dayPdf() { return s_folder->root() + u"/day.pdf"_s; }

    // Runs `rfpro print` with the arguments and the test's application folder and settings.
    static int print(const QStringList& arguments)
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_CONFIG_HOME"_s, s_folder->root() + u"/config"_s);
        // The command needs no display, whatever the environment says.
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.remove(u"DISPLAY"_s);
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(RFPRO_PROGRAM),
                      QStringList{u"print"_s} + arguments + QStringList{u"--app-dir"_s, rfpro::gAppPath});
        if (!program.waitForFinished(120000))
            return -1;
        s_errors = QString::fromUtf8(program.readAllStandardError());
        s_output = program.readAllStandardOutput();
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    // The day's races from the store, venue by venue, with the runners by horse number and
    // the marks by total (◎ ○ ▲, △ down to the seventh).
    static std::vector<Race> storedRaces()
    {
        std::vector<Race> races;
        for (rfpro::db::Snapshot venues = rfpro::gDb->snapshot(u"SELECT kaisaiti, RACECD FROM T_kaisaiti ORDER BY kno"_s);
             !venues.eof(); venues.moveNext()) {
            const QString prefix = venues.field(1).toString();
            for (rfpro::db::Snapshot rows = rfpro::gDb->snapshot(
                     u"SELECT RACECD FROM W_DEN1 WHERE substr(RACECD, 1, 10) = ? ORDER BY RACECD"_s, {prefix});
                 !rows.eof(); rows.moveNext()) {
                const QString code = rows.field(0).toString();
                Race race{venues.field(0).toString(), code.right(2).toInt(), {}};
                for (rfpro::db::Snapshot r = rfpro::gDb->snapshot(
                         u"SELECT umaban, KBAMEI, BKISYU FROM W_DEN2 WHERE RACECD = ? ORDER BY umaban"_s, {code});
                     !r.eof(); r.moveNext())
                    race.runners.push_back(
                        {r.field(0).toInt(), r.field(1).toString().trimmed(), r.field(2).toString().trimmed(), {}});
                int rank = 0;
                for (rfpro::db::Snapshot r = rfpro::gDb->snapshot(
                         u"SELECT umaban FROM Q_出馬表 WHERE RACECD = ? ORDER BY 総合率 DESC, umaban"_s, {code});
                     !r.eof(); r.moveNext()) {
                    static const char16_t* const marks[7] = {u"◎", u"○", u"▲", u"△", u"△", u"△", u"△"};
                    if (rank < 7)
                        race.runners[std::size_t(r.field(0).toInt() - 1)].mark = QString::fromUtf16(marks[rank]);
                    ++rank;
                }
                races.push_back(std::move(race));
            }
        }
        return races;
    }

    static std::unique_ptr<rfpro::test::AppFolder> s_folder;
    static QString s_errors;
    static QByteArray s_output;
};

std::unique_ptr<rfpro::test::AppFolder> PrintDayTest::s_folder;
QString PrintDayTest::s_errors;
QByteArray PrintDayTest::s_output;

TEST_F(PrintDayTest, EveryRaceOnItsPageWithEachRunnerInItsColumnFromTheRight)
{
    const std::vector<Race> races = storedRaces();
    ASSERT_EQ(races.size(), std::size_t(35));
    const std::vector<rfpro::test::PdfPage> pages = rfpro::test::ReadPdfWords(dayPdf());
    ASSERT_EQ(pages.size(), races.size());

    for (std::size_t p = 0; p < pages.size(); ++p) {
        const Race& race = races[p];
        const rfpro::test::PdfPage& page = pages[p];
        SCOPED_TRACE(race.venue.toStdString() + ' ' + std::to_string(race.number));
        const rfpro::CardLayout layout = rfpro::LayOutCard(int(race.runners.size()));
        EXPECT_EQ(page.size, QSizeF(842, 595)); // A4 landscape, the default
        const QString header = page.textIn(layout.raceBox);
        EXPECT_TRUE(header.contains(race.venue + QString::number(race.number) + u'R')) << header.toStdString();

        for (std::size_t i = 0; i < race.runners.size(); ++i) {
            const Runner& r = race.runners[i];
            const rfpro::ColumnBoxes& column = layout.columns[i];
            SCOPED_TRACE(r.number);
            if (i > 0) {
                EXPECT_LT(column.column.right(), layout.columns[i - 1].column.left() + 1e-9);
            }
            EXPECT_EQ(page.textIn(column.number), QString::number(r.number));
            EXPECT_EQ(page.textIn(column.name), r.name);
            // An apprentice's mark stands before the jockey's name.
            const QString jockey = page.textIn(column.jockey);
            EXPECT_TRUE(jockey.endsWith(r.jockey) && jockey.size() <= r.jockey.size() + 1) << jockey.toStdString();
            EXPECT_EQ(page.textIn(column.mark), r.mark);
        }
    }

    // The same as laid-out text: each page's jockey and mark rows read from the last horse to
    // the first.
    const rfpro::CardLayout layout = rfpro::LayOutCard(18);
    const auto row = [&](const rfpro::CardBand& band) {
        return rfpro::test::LayoutText(dayPdf(), pages[0].toPoints(QRectF(layout.header.left(), band.top,
                                                                          layout.labelStrip.left() - 6,
                                                                          band.bottom - band.top)));
    };
    ASSERT_EQ(layout.bands[6].label, u"騎手"_s);
    ASSERT_EQ(layout.bands[2].label, u"印"_s);
    const QStringList jockeyRows = row(layout.bands[6]);
    const QStringList markRows = row(layout.bands[2]);
    ASSERT_EQ(jockeyRows.size(), qsizetype(races.size()));
    ASSERT_EQ(markRows.size(), qsizetype(races.size()));
    for (std::size_t p = 0; p < races.size(); ++p) {
        SCOPED_TRACE(races[p].venue.toStdString() + ' ' + std::to_string(races[p].number));
        const QStringList names = jockeyRows[qsizetype(p)].simplified().split(u' ', Qt::SkipEmptyParts);
        ASSERT_EQ(names.size(), qsizetype(races[p].runners.size())) << jockeyRows[qsizetype(p)].toStdString();
        QStringList marks;
        for (std::size_t i = 0; i < races[p].runners.size(); ++i) {
            EXPECT_TRUE(names[names.size() - 1 - qsizetype(i)].endsWith(races[p].runners[i].jockey));
            if (!races[p].runners[i].mark.isEmpty())
                marks.prepend(races[p].runners[i].mark);
        }
        EXPECT_EQ(markRows[qsizetype(p)].simplified().split(u' ', Qt::SkipEmptyParts), marks)
            << markRows[qsizetype(p)].toStdString();
    }
}

TEST_F(PrintDayTest, OneRaceOnThePaperOfTheSettingOrOfTheOption)
{
    const QString pdf = s_folder->root() + u"/race.pdf"_s;
    ASSERT_EQ(print({u"京都"_s, u"11"_s, u"--pdf"_s, pdf}), 0) << s_errors.toStdString();
    std::vector<rfpro::test::PdfPage> pages = rfpro::test::ReadPdfWords(pdf);
    ASSERT_EQ(pages.size(), std::size_t(1));
    EXPECT_EQ(pages[0].textIn(rfpro::LayOutCard(16).raceBox).contains(u"京都11R"_s), true);
    // Fonts travel with the file.
    const QString fonts = QString::fromUtf8(rfpro::test::RunTool(u"pdffonts"_s, {pdf}));
    EXPECT_TRUE(fonts.contains(u"IPAPGothic"_s)) << fonts.toStdString();
    for (const QString& line : fonts.split(u'\n').mid(2, -1)) {
        if (!line.isEmpty()) {
            EXPECT_TRUE(line.contains(u" yes "_s)) << line.toStdString();
        }
    }

    ASSERT_EQ(print({u"京都"_s, u"11"_s, u"--pdf"_s, pdf, u"--paper"_s, u"a3"_s}), 0);
    pages = rfpro::test::ReadPdfWords(pdf);
    EXPECT_EQ(pages[0].size, QSizeF(1191, 842));
    // The stored setting is the default; the option still wins over it.
    QFile settings(s_folder->root() + u"/config/rfpro/rfpro.ini"_s);
    ASSERT_TRUE(QDir().mkpath(s_folder->root() + u"/config/rfpro"_s));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Print]\nPaper=B4\n");
    settings.close();
    ASSERT_EQ(print({u"京都"_s, u"11"_s, u"--pdf"_s, pdf}), 0);
    EXPECT_EQ(rfpro::test::ReadPdfWords(pdf)[0].size, QSizeF(1032, 729));
    ASSERT_EQ(print({u"京都"_s, u"11"_s, u"--pdf"_s, pdf, u"--paper"_s, u"A4"_s}), 0);
    EXPECT_EQ(rfpro::test::ReadPdfWords(pdf)[0].size, QSizeF(842, 595));
    settings.remove();
}

TEST_F(PrintDayTest, BadArgumentsAndUnwritablePathsAreRefusedAndLeaveNoFile)
{
    const QString pdf = s_folder->root() + u"/refused.pdf"_s;
    const struct
    {
        QStringList arguments;
        int exit;
        QString says;
    } cases[] = {
        {{u"京都"_s, u"11"_s}, 2, u"使い方"_s},                              // no --pdf
        {{u"京都"_s, u"--pdf"_s, pdf}, 2, u"使い方"_s},                      // no race
        {{u"京都"_s, u"13"_s, u"--pdf"_s, pdf}, 2, u"使い方"_s},             // no such race number
        {{u"--day"_s, u"京都"_s, u"1"_s, u"--pdf"_s, pdf}, 2, u"使い方"_s},  // a race and the day
        {{u"京都"_s, u"1"_s, u"--pdf"_s, pdf, u"--paper"_s, u"B5"_s}, 2, u"用紙「B5」"_s},
        {{u"阪神"_s, u"1"_s, u"--pdf"_s, pdf}, 1, u"阪神"_s},               // not a venue of the day
        {{u"小倉"_s, u"12"_s, u"--pdf"_s, pdf}, 1, u"（小倉は 1R〜11R）"_s}, // 小倉 runs 11 races
        {{u"京都"_s, u"1"_s, u"--pdf"_s, s_folder->root() + u"/no/such/folder/x.pdf"_s}, 1, u"PDFファイル"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(print(c.arguments), c.exit);
        EXPECT_TRUE(s_errors.contains(c.says)) << s_errors.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // A folder where the file should go is refused and stays as it was.
    const QString folder = s_folder->root() + u"/a folder.pdf"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(print({u"京都"_s, u"1"_s, u"--pdf"_s, folder}), 1);
    EXPECT_TRUE(s_errors.contains(u"PDFファイル「"_s + folder)) << s_errors.toStdString();
    EXPECT_TRUE(QDir(folder).isEmpty());
}

// The PDF is written beside its target and renamed over it: anything there that is not a
// regular file (a FIFO, a device node, a link to one) is refused and stays what it was.
TEST_F(PrintDayTest, TargetsThatAreNotRegularFilesAreRefusedAndADashWritesToStandardOutput)
{
    struct Target
    {
        const char* what;
        QString path;
        bool made;
    };
    const QString fifo = s_folder->root() + u"/fifo.pdf"_s;
    const QString device = s_folder->root() + u"/device.pdf"_s;
    const QString link = s_folder->root() + u"/link.pdf"_s;
    const Target targets[] = {
        {"a FIFO", fifo, ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0},
        // A device node can only be made as root; the link to one stands in for it otherwise.
        {"a device node", device, ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0},
        {"a link to a device", link, QFile::link(u"/dev/null"_s, link)},
    };
    for (const Target& t : targets) {
        if (!t.made)
            continue;
        SCOPED_TRACE(t.what);
        struct stat before{};
        ASSERT_EQ(::lstat(QFile::encodeName(t.path).constData(), &before), 0);
        EXPECT_EQ(print({u"京都"_s, u"1"_s, u"--pdf"_s, t.path}), 1);
        EXPECT_TRUE(s_errors.contains(u"PDFファイル「"_s + t.path + u"」は通常のファイルではありません"_s))
            << s_errors.toStdString();
        struct stat after{};
        ASSERT_EQ(::lstat(QFile::encodeName(t.path).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    EXPECT_TRUE(targets[0].made);

    // "-": the whole PDF on standard output and nothing else there.
    ASSERT_EQ(print({u"京都"_s, u"11"_s, u"--pdf"_s, u"-"_s}), 0) << s_errors.toStdString();
    EXPECT_FALSE(QFile::exists(s_folder->root() + u"/-"_s));
    EXPECT_TRUE(s_output.startsWith("%PDF-")) << s_output.left(40).toStdString();
    EXPECT_TRUE(s_output.trimmed().endsWith("%%EOF"));
    const QString piped = s_folder->root() + u"/piped.pdf"_s;
    QFile file(piped);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(s_output);
    file.close();
    const std::vector<rfpro::test::PdfPage> pages = rfpro::test::ReadPdfWords(piped);
    ASSERT_EQ(pages.size(), std::size_t(1));
    EXPECT_TRUE(pages[0].textIn(rfpro::LayOutCard(16).raceBox).contains(u"京都11R"_s));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
