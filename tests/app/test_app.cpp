#include "app/appstate.h"
#include "app/forms.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/startup.h"
#include "support/appfolder.h"
#include "support/recordingsink.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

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

struct PlacementCase
{
    int twips;
    int fontIn;
    int fontOut;
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase>
{
};

// The same pixels on every screen; only the font shrinks where a pixel holds fewer twips.
TEST_P(PlacementTest, GivesTheSamePixelsOnEveryScreen)
{
    const PlacementCase c = GetParam();
    rfpro::gTwipsPerPixelX = c.twips;
    QWidget parent;
    QWidget onWindow(&parent);
    rfpro::PlaceControl(&onWindow, 10425, 4770, 135, 1575, qint16(c.fontIn));
    EXPECT_EQ(onWindow.geometry(), QRect(9, 105, 695, 318));
    EXPECT_EQ(onWindow.font().pointSize(), c.fontOut);

    QWidget inFrame(&parent);
    rfpro::PlaceControlInFrame(&inFrame, 555, 285, 135 + 612 * 5, 495, qint16(c.fontIn));
    EXPECT_EQ(inFrame.geometry(), QRect(qRound(3195 / 15.0), 33, 37, 19));
    EXPECT_EQ(inFrame.font().pointSize(), c.fontOut);

    // Height and font size 0 leave those properties alone.
    QWidget keep(&parent);
    keep.resize(50, 44);
    QFont font = keep.font();
    font.setPointSize(13);
    keep.setFont(font);
    rfpro::PlaceControl(&keep, 150, 0, 15, 30, 0);
    EXPECT_EQ(keep.geometry(), QRect(1, 2, 10, 44));
    EXPECT_EQ(keep.font().pointSize(), 13);
    rfpro::gTwipsPerPixelX = 15;
}

INSTANTIATE_TEST_SUITE_P(Screens, PlacementTest,
                         ::testing::Values(PlacementCase{15, 10, 10}, PlacementCase{15, 11, 11},
                                           PlacementCase{12, 10, 8}, PlacementCase{12, 9, 7},
                                           PlacementCase{12, 11, 8}));

TEST(ScreenFactor, FromLogicalDpi)
{
    EXPECT_EQ(rfpro::twipsPerPixelForDpi(96), 15);
    EXPECT_EQ(rfpro::twipsPerPixelForDpi(120), 12);
    EXPECT_EQ(rfpro::twipsPerPixelForDpi(144), 10);
}

TEST(Paths, TrailingSeparatorAndAppDirOption)
{
    EXPECT_EQ(rfpro::withTrailingSeparator(u"/"_s), u"/"_s);
    EXPECT_EQ(rfpro::withTrailingSeparator(u"/opt/rfpro"_s), u"/opt/rfpro/"_s);
    EXPECT_EQ(rfpro::withTrailingSeparator(u"/opt/rfpro/"_s), u"/opt/rfpro/"_s);
    EXPECT_EQ(rfpro::ApplicationFolder(u"/usr/bin"_s, QString()), u"/usr/bin/"_s);
    EXPECT_EQ(rfpro::ApplicationFolder(u"/usr/bin"_s, u"/srv/data"_s), u"/srv/data/"_s);
}

TEST_F(AppTest, SettingsRoundTripAndDefaults)
{
    EXPECT_EQ(rfpro::ReadInetId(), u"0"_s);
    EXPECT_EQ(rfpro::ReadZid(), QString());
    EXPECT_EQ(rfpro::DatabasePassword(), u"tavira3"_s);
    rfpro::SaveInetId(u"AB12345'6"_s);
    rfpro::SaveZid(u"w-value"_s);
    EXPECT_EQ(rfpro::ReadInetId(), u"AB12345'6"_s);
    EXPECT_EQ(rfpro::ReadZid(), u"w-value"_s);

    const QString file = rfpro::SettingsFilePath();
    EXPECT_TRUE(file.startsWith(m_folder.root()));
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    QSettings raw(file, QSettings::IniFormat);
    EXPECT_EQ(raw.value(u"ID/ID"_s).toString(), u"AB12345'6"_s);
}

TEST_F(AppTest, FormPositionIsSavedInTwipsAndRestored)
{
    rfpro::gTwipsPerPixelX = 15;
    QWidget window;
    window.setObjectName(u"UMADTL_frm"_s);
    window.move(40, 30);
    rfpro::SaveFormPosition(&window);
    EXPECT_EQ(rfpro::ReadSetting(u"UMADTL_frm"_s, u"Top"_s, {}), u"450"_s);
    EXPECT_EQ(rfpro::ReadSetting(u"UMADTL_frm"_s, u"Left"_s, {}), u"600"_s);

    QWidget other;
    other.setObjectName(u"UMADTL_frm"_s);
    rfpro::RestoreFormPosition(&other);
    EXPECT_EQ(other.pos(), QPoint(40, 30));

    QWidget fresh;
    fresh.setObjectName(u"NEVER_SAVED"_s);
    fresh.move(100, 100);
    rfpro::RestoreFormPosition(&fresh);
    EXPECT_EQ(fresh.pos(), QPoint(0, 0));
    EXPECT_TRUE(m_sink.texts.isEmpty());
}

TEST_F(AppTest, APositionThatIsNotANumberIsReportedAndReadAsZero)
{
    rfpro::WriteSetting(u"MAIN_FRM"_s, u"Top"_s, u"abc"_s);
    rfpro::WriteSetting(u"MAIN_FRM"_s, u"Left"_s, u"300"_s);
    QWidget window;
    window.setObjectName(u"MAIN_FRM"_s);
    rfpro::RestoreFormPosition(&window);
    EXPECT_EQ(window.pos(), QPoint(20, 0));
    ASSERT_EQ(m_sink.texts.size(), 1);
    EXPECT_TRUE(m_sink.texts[0].contains(u"abc"_s));
}

TEST_F(AppTest, ShowFormGivesTheClientSizeOfTheWindowsName)
{
    EXPECT_EQ(rfpro::ClientSizeFor(u"MAIN_FRM"_s), QSize(960, 600));
    EXPECT_EQ(rfpro::ClientSizeFor(u"UMADTL_frm"_s), QSize(890, 450));
    EXPECT_EQ(rfpro::ClientSizeFor(u"DataSiji_frm"_s), QSize(168, 500));
    EXPECT_EQ(rfpro::ClientSizeFor(u"frmOther"_s), QSize(640, 450));

    rfpro::WriteSetting(u"frmOther"_s, u"Top"_s, u"150"_s);
    rfpro::WriteSetting(u"frmOther"_s, u"Left"_s, u"300"_s);
    QWidget window;
    window.setObjectName(u"frmOther"_s);
    ASSERT_TRUE(rfpro::ShowForm(&window));
    EXPECT_EQ(window.size(), QSize(640, 450));
    EXPECT_EQ(window.pos(), QPoint(20, 10));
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
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
