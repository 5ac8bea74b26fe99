#include "app/commands.h"
#include "app/startup.h"
#include "core/appstate.h"
#include "support/appfolder.h"
#include "support/recordingsink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>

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

TEST(Paths, TrailingSeparatorAndAppDirOption)
{
    EXPECT_EQ(rfpro::ApplicationFolder(u"/usr/bin"_s, QString()), u"/usr/bin/"_s);
    EXPECT_EQ(rfpro::ApplicationFolder(u"/usr/bin"_s, u"/srv/data"_s), u"/srv/data/"_s);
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
                            u"odds"_s,   u"payouts"_s, u"history"_s, u"print"_s};
    for (const QString& name : names) {
        const rfpro::Command* command = rfpro::FindCommand(name);
        ASSERT_NE(command, nullptr) << name.toStdString();
        const QString usage = rfpro::CommandUsage(*command);
        EXPECT_TRUE(usage.startsWith(u"usage: rfpro "_s + name)) << usage.toStdString();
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
