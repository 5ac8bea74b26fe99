// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands.h"
#include "app/startup.h"
#include "core/appstate.h"
#include "support/appfolder.h"
#include "support/filemode.h"
#include "support/recordingsink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class AppTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    void TearDown() override { rfpro::gTwipsPerPixelX = 15; }

    rfpro::test::AppFolder m_folder;
    rfpro::test::RecordingSink m_sink;
};


bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The build tree's program (the marker beside it) works in build/app; an installed one in the
// user's data folder. Both read their supplied files from ../share/rfpro. --app-dir wins either way.
TEST_F(AppTest, FoldersOfTheBuildTreeAndOfAnInstalledProgram)
{
    const QString build = m_folder.root() + u"/build"_s;
    ASSERT_TRUE(QDir().mkpath(build + u"/bin"_s));
    ASSERT_TRUE(writeFile(build + u"/bin/"_s + QString::fromUtf16(rfpro::kBuildTreeMarker), "build tree"));
    const QString prefixBin = m_folder.root() + u"/prefix/bin"_s;
    ASSERT_TRUE(QDir().mkpath(prefixBin));
    const QString data = m_folder.root() + u"/home/.local/share"_s;

    struct Case
    {
        QString program, appDir, app, share;
        bool installed;
    };
    const Case cases[] = {
        {build + u"/bin"_s, QString(), build + u"/app/"_s, build + u"/share/rfpro/"_s, false},
        {build + u"/bin"_s, u"/srv/data"_s, u"/srv/data/"_s, build + u"/share/rfpro/"_s, false},
        {prefixBin, QString(), data + u"/rfpro/"_s, m_folder.root() + u"/prefix/share/rfpro/"_s, true},
        {prefixBin, u"/srv/data/"_s, u"/srv/data/"_s, m_folder.root() + u"/prefix/share/rfpro/"_s, true},
    };
    for (const Case& c : cases) {
        const rfpro::AppFolders folders = rfpro::LocateFolders(c.program, c.appDir, data);
        EXPECT_EQ(folders.app, c.app) << c.program.toStdString();
        EXPECT_EQ(folders.share, c.share);
        EXPECT_EQ(folders.installed, c.installed);
    }
}

TEST(Paths, UserDataHomeFollowsXdgDataHomeWhenAbsolute)
{
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    const QString fallback = QDir::homePath() + u"/.local/share"_s;
    const std::pair<const char*, QString> cases[] = {
        {"/tmp/xdg-data/", u"/tmp/xdg-data"_s},
        {"relative/data", fallback}, // not allowed by the XDG rules
        {"", fallback},
    };
    for (const auto& [value, expected] : cases) {
        qputenv("XDG_DATA_HOME", value);
        EXPECT_EQ(rfpro::UserDataHome(), expected) << value;
    }
    qputenv("XDG_DATA_HOME", saved);
}

// The first start makes the application folder and database for the user alone, from the build
// tree as installed; later starts keep the user's database.
TEST_F(AppTest, FirstStartOfAnInstalledProgramSuppliesTheDatabase)
{
    const QString share = m_folder.root() + u"/prefix/share/rfpro/"_s;
    ASSERT_TRUE(QDir().mkpath(share));
    ASSERT_TRUE(writeFile(share + u"rfioPro.mdb"_s, "template"));
    ASSERT_TRUE(QFile::setPermissions(share + u"rfioPro.mdb"_s, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString app = m_folder.root() + u"/home/.local/share/rfpro/"_s;
    const rfpro::AppFolders installed{app, share, true};

    QString error;
    ASSERT_TRUE(rfpro::SupplyApplicationFolder(installed, &error)) << error.toStdString();
    EXPECT_EQ(rfpro::test::FileMode(app), 0700u);
    EXPECT_EQ(rfpro::test::FileMode(app + u"rfioPro.mdb"_s), 0600u);
    ASSERT_TRUE(writeFile(app + u"rfioPro.mdb"_s, "the user's marks"));
    ASSERT_TRUE(rfpro::SupplyApplicationFolder(installed, &error));
    QFile kept(app + u"rfioPro.mdb"_s);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the user's marks"));

    // Without the template the message names the database that could not be made.
    const QString other = m_folder.root() + u"/other/"_s;
    EXPECT_FALSE(rfpro::SupplyApplicationFolder({other, m_folder.root() + u"/none/"_s, true}, &error));
    EXPECT_TRUE(error.contains(other + u"rfioPro.mdb"_s)) << error.toStdString();
    // The build tree's program supplies its folder the same way.
    const QString buildApp = m_folder.root() + u"/build/app/"_s;
    ASSERT_TRUE(rfpro::SupplyApplicationFolder({buildApp, share, false}, &error)) << error.toStdString();
    EXPECT_EQ(rfpro::test::FileMode(buildApp + u"rfioPro.mdb"_s), 0600u);
}

TEST_F(AppTest, DataFoldersAreCreatedOrTheFailureIsNamed)
{
    QString error;
    ASSERT_TRUE(rfpro::CreateDataFolders(&error));
    EXPECT_TRUE(QDir(rfpro::gAppPath + u"翠馬路データ"_s).exists());
    EXPECT_TRUE(QDir(rfpro::gAppPath + u"dat"_s).exists());
    ASSERT_TRUE(rfpro::CreateDataFolders(&error)); // existing folders are fine

    // A file where the application folder should be makes creation impossible.
    const QString blocked = m_folder.root() + u"/blocked"_s;
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    rfpro::gAppPath = rfpro::withTrailingSeparator(blocked);
    EXPECT_FALSE(rfpro::CreateDataFolders(&error));
    EXPECT_TRUE(error.contains(u"翠馬路データ"_s)) << error.toStdString();
}

TEST_F(AppTest, OneCopyPerApplicationFolderAndACrashedCopyDoesNotBlock)
{
    const QString folder = rfpro::gAppPath;
    {
        rfpro::InstanceLock first(folder);
        ASSERT_TRUE(first.tryLock());
        rfpro::InstanceLock second(folder);
        EXPECT_FALSE(second.tryLock());
        // The refusal names the copy that holds the folder and says to close it.
        const QString refusal = rfpro::InstanceRefusal(folder, second.holder());
        EXPECT_TRUE(refusal.startsWith(u"ルフェリオProは複数起動できません"_s));
        EXPECT_TRUE(refusal.contains(u"プロセス番号 "_s + QString::number(::getpid()))) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(rfpro::DescribeThisRun()));
        EXPECT_TRUE(refusal.contains(QDir::toNativeSeparators(folder)));
        EXPECT_TRUE(refusal.contains(u"閉じる"_s));
        // An unreadable holder (an older version's file) still gets a plain refusal.
        EXPECT_TRUE(rfpro::InstanceRefusal(folder, u"12"_s).contains(u"別のルフェリオPro"_s));
        rfpro::InstanceLock elsewhere(folder + u"other/"_s);
        EXPECT_TRUE(elsewhere.tryLock());
    }
    EXPECT_FALSE(QFile::exists(rfpro::InstanceLock(folder).path())); // released locks leave nothing
    // A lock left behind by a process that no longer runs is taken over.
    pid_t child = fork();
    if (child == 0) {
        rfpro::InstanceLock crashed(folder);
        _exit(crashed.tryLock() ? 0 : 1); // ends without unlocking
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    rfpro::InstanceLock next(folder);
    EXPECT_TRUE(next.tryLock());

    // A copy killed while it was taking the lock leaves an empty or half-written file behind.
    for (const QByteArray& left : {QByteArray(), QByteArray("12")}) {
        rfpro::InstanceLock killed(folder + u"killed/"_s);
        QFile leftover(killed.path());
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly | QIODevice::Truncate));
        leftover.write(left);
        leftover.close();
        EXPECT_TRUE(killed.tryLock());
    }
}

// Every command answers --help with its own usage; an unknown command or option is refused.
TEST(CommandTable, DispatchesByNameWithItsOwnUsage)
{
    const QStringList names{u"import"_s, u"show"_s,    u"horse"_s,   u"login"_s,
                            u"odds"_s,   u"payouts"_s, u"history"_s, u"print"_s, u"theory"_s, u"numbers"_s};
    for (const QString& name : names) {
        const rfpro::Command* command = rfpro::FindCommand(name);
        ASSERT_NE(command, nullptr) << name.toStdString();
        const QString usage = rfpro::CommandUsage(*command);
        EXPECT_TRUE(usage.startsWith(u"使い方: rfpro "_s + name)) << usage.toStdString();
        EXPECT_TRUE(usage.contains(u"--app-dir DIR"_s));
        EXPECT_TRUE(rfpro::ProgramUsage().contains(u"  "_s + name + u' ')) << name.toStdString();
        EXPECT_EQ(rfpro::RunCommandLine({u"rfpro"_s, name, u"--help"_s}), 0);
    }
    EXPECT_TRUE(rfpro::CommandUsage(*rfpro::FindCommand(u"import"_s)).contains(u"--points"_s));
    EXPECT_TRUE(rfpro::CommandUsage(*rfpro::FindCommand(u"print"_s)).contains(u"--pdf FILE"_s));
    // Only the printed card needs fonts, and so the GUI library.
    for (const rfpro::Command& command : rfpro::Commands())
        EXPECT_EQ(command.paints, command.name == u"print"_s) << command.name.toStdString();
    EXPECT_EQ(rfpro::FindCommand(u"bogus"_s), nullptr);
    EXPECT_EQ(rfpro::RunCommandLine({u"rfpro"_s, u"bogus"_s}), 2);
    EXPECT_EQ(rfpro::RunCommandLine({u"rfpro"_s, u"show"_s, u"--no-such-option"_s}), 2);
    EXPECT_EQ(rfpro::RunCommandLine({u"rfpro"_s, u"import"_s}), 2); // NAME missing
}

// The table reads each command's arguments once: what cannot be read gets the command's own
// usage (exit 2) before anything is opened, and a store that cannot be opened is reported the
// same way by every command that reads it (exit 1). Run as the program runs, on its streams.
TEST_F(AppTest, TheTableReadsTheArgumentsAndReportsTheStore)
{
    const QString none = m_folder.root() + u"/none"_s;
    const QString showUsage = u"使い方: rfpro show VENUE RACE [--blind]   （RACE は 1〜12）\n"_s;
    const QString horseUsage = u"使い方: rfpro horse VENUE RACE UMABAN   （RACE は 1〜12、UMABAN は 1 以上）\n"_s;
    const QString printUsage = u"使い方: rfpro print VENUE RACE --pdf FILE [--paper A4|B4|A3]   （RACE は 1〜12）\n"
                               "        rfpro print --day --pdf FILE [--paper A4|B4|A3]\n"
                               "        FILE を - にすると PDF を標準出力に書き出します\n"_s;
    const QString serviceUsage = u"使い方: rfpro login [--id INETID] [--app-dir DIR]\n"
                                 "        rfpro odds [--stop-on-error] [--app-dir DIR]\n"
                                 "        rfpro payouts [--stop-on-error] [--app-dir DIR]\n"_s;
    const QString noDatabase = u": データベース「"_s + none + u"/rfioPro.mdb」が見つかりません。\n"_s;
    struct Case
    {
        QStringList arguments;
        int code;
        QString err;
    };
    const Case cases[] = {
        {{u"show"_s, u"中山"_s}, 2, showUsage},
        {{u"show"_s, u"中山"_s, u"13"_s, u"--blind"_s}, 2, showUsage},
        {{u"show"_s, u"中山"_s, u"x"_s}, 2, showUsage},
        {{u"horse"_s, u"中山"_s, u"11"_s, u"0"_s}, 2, horseUsage},
        {{u"explain"_s, u"中山"_s, u"11"_s}, 2, QString(horseUsage).replace(u"horse"_s, u"explain"_s)},
        {{u"value"_s, u"extra"_s}, 2, u"使い方: rfpro value [--all]\n"_s},
        {{u"show"_s, u"中山"_s, u"1"_s, u"--bogus"_s}, 2, u"rfpro show: 「--bogus」というオプションはありません。\n"_s
                                                          + rfpro::CommandUsage(*rfpro::FindCommand(u"show"_s))},
        {{u"show"_s, u"中山"_s, u"1"_s, u"--app-dir"_s}, 2, u"rfpro show: 「--app-dir」の後に値がありません。\n"_s
                                                             + rfpro::CommandUsage(*rfpro::FindCommand(u"show"_s))},
        {{u"print"_s, u"中山"_s, u"--pdf"_s, u"f.pdf"_s}, 2, printUsage},
        {{u"print"_s, u"--day"_s, u"中山"_s, u"11"_s, u"--pdf"_s, u"f.pdf"_s}, 2, printUsage},
        {{u"print"_s, u"中山"_s, u"11"_s}, 2, printUsage},
        {{u"print"_s, u"中山"_s, u"11"_s, u"--pdf"_s, u"f.pdf"_s, u"--paper"_s, u"B5"_s}, 2,
         u"rfpro print: 用紙「B5」は選べません（A4、B4、A3 のどれか）。\n"_s},
        {{u"history"_s, u"--by"_s, u"week"_s}, 2,
         u"rfpro history: --by は day, month, venue, pattern, class, type のどれかです: week\n"_s},
        {{u"history"_s, u"extra"_s}, 2, rfpro::CommandUsage(*rfpro::FindCommand(u"history"_s))},
        {{u"import"_s, u"a"_s, u"b"_s}, 2, rfpro::CommandUsage(*rfpro::FindCommand(u"import"_s))},
        {{u"login"_s, u"extra"_s}, 2, serviceUsage},
        {{u"payouts"_s, u"--stop-on-error"_s, u"extra"_s}, 2, serviceUsage},
        {{u"theory"_s}, 2, rfpro::CommandUsage(*rfpro::FindCommand(u"theory"_s))},
        {{u"numbers"_s, u"import"_s}, 2, u"rfpro numbers: 使い方は rfpro numbers import FILE です。\n"_s},
        {{u"show"_s, u"中山"_s, u"11"_s, u"--app-dir"_s, none}, 1, u"rfpro show"_s + noDatabase},
        {{u"horse"_s, u"中山"_s, u"11"_s, u"1"_s, u"--app-dir"_s, none}, 1, u"rfpro horse"_s + noDatabase},
        {{u"explain"_s, u"中山"_s, u"11"_s, u"1"_s, u"--app-dir"_s, none}, 1, u"rfpro explain"_s + noDatabase},
        {{u"value"_s, u"--app-dir"_s, none}, 1, u"rfpro value"_s + noDatabase},
        {{u"history"_s, u"--app-dir"_s, none}, 1, u"rfpro history"_s + noDatabase},
        // The folder named before the command: the command, not the window.
        {{u"--app-dir"_s, none, u"history"_s}, 1, u"rfpro history"_s + noDatabase},
        {{u"--app-dir="_s + none, u"value"_s}, 1, u"rfpro value"_s + noDatabase},
        {{u"print"_s, u"--day"_s, u"--pdf"_s, m_folder.root() + u"/f.pdf"_s, u"--app-dir"_s, none}, 1,
         u"rfpro print"_s + noDatabase},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, m_folder.root() + u"/config"_s);
    environment.insert(u"XDG_DATA_HOME"_s, m_folder.root() + u"/data"_s);
    // The printed card's painting would otherwise warn of a missing runtime folder.
    const QString runtime = m_folder.root() + u"/runtime"_s;
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    for (const Case& c : cases) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(m_folder.root());
        program.start(QStringLiteral(RFPRO_PROGRAM), c.arguments);
        ASSERT_TRUE(program.waitForFinished(60'000)) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(program.exitCode(), c.code) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(program.readAllStandardError().toStdString(), c.err.toStdString())
            << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(none));
    EXPECT_FALSE(QFileInfo::exists(m_folder.root() + u"/f.pdf"_s));
}

// The manual page is written from the table: every command and option is in it.
TEST(CommandTable, TheManualPageNamesEveryCommandAndOption)
{
    const QString page = rfpro::ManualPage();
    EXPECT_TRUE(page.contains(u".TH RFPRO 1"_s));
    for (const rfpro::Command& command : rfpro::Commands()) {
        EXPECT_TRUE(page.contains(u".SS \""_s + command.name + u' ')) << command.name.toStdString();
        for (const rfpro::CommandOption& option : command.options) {
            const QString name = QString(option.name).replace(u'-', u"\\-"_s);
            EXPECT_TRUE(page.contains(u"\\fB\\-\\-"_s + name + u"\\fR"_s)) << option.name.toStdString();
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
