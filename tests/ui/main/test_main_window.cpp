// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/appstate.h"
#include "ui/forms/forms.h"
#include "core/messages.h"
#include "core/settings.h"
#include "ui/forms/desktop.h"
#include "db/store.h"
#include "ui/grid/gridview.h"
#include "support/appfolder.h"
#include "support/recordingsink.h"
#include "ui/main/mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each test runs in the application folder m_folder provides, with the program's messages caught
// in m_sink; TearDown drops the global database so that a later test opens its own rather than one
// left from this test.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    void TearDown() override { rfpro::gDb.reset(); }
    // Every test but the missing-database one calls this first; that test relies on no database
    // being copied in.
    void supplyDatabase() { ASSERT_TRUE(m_folder.supplyDatabase(QStringLiteral(RFPRO_SUPPLIED_DB))); }

    rfpro::test::AppFolder m_folder;
    rfpro::test::RecordingSink m_sink;
};

TEST_F(MainWindowTest, LoadsWithEveryControlInPlace)
{
    supplyDatabase();
    rfpro::SaveInetId(u"A1234567"_s);
    // The expected geometries are the designed twips divided by 15, so this value must be set
    // before the window is built.
    rfpro::gTwipsPerPixelX = 15;
    rfpro::MAIN_FRM window;
    // On failure the caught messages say why the window did not open.
    ASSERT_TRUE(rfpro::ShowForm(&window)) << m_sink.texts.join(u'\n').toStdString();
    EXPECT_TRUE(m_sink.texts.isEmpty()) << m_sink.texts.join(u'\n').toStdString();

    EXPECT_EQ(window.windowTitle(), u"ルフェリオ　Professional Ver 1.0"_s);
    EXPECT_EQ(window.clientArea()->size(), QSize(960, 600));
    EXPECT_EQ(window.pos(), QPoint(0, 0)); // a first start opens at the top left
    QStringList menus;
    for (QAction* action : window.menuBar()->actions())
        menus << action->text();
    // The designed entries come first; later features add theirs after them.
    EXPECT_EQ(menus.mid(0, 4), (QStringList{u"終了(&Q)"_s, u"出馬表読込(&S)"_s, u"ヘルプ(&H)"_s, u"成績・収支(&R)"_s}));

    EXPECT_EQ(window.Spread1V2->geometry(), QRect(9, 105, 695, 318));
    EXPECT_EQ(window.Spread3V2->pos(), QPoint(9, 436));
    EXPECT_EQ(window.vaSpread1->geometry(), QRect(736, 104, 218, 289));
    EXPECT_EQ(window.Frame1->geometry(), QRect(243, 3, 188, 38));
    EXPECT_EQ(window.Frame3->geometry(), QRect(243, 42, 257, 57));
    EXPECT_EQ(window.OptRace[6]->geometry(), QRect(9, 33, 37, 19));
    // Row two starts at 135 twips like row one, and buttons step 612 twips apart: the sixth of the
    // row is at (135 + 612 × 5) / 15 = 3195 / 15 = 213 pixels.
    EXPECT_EQ(window.OptRace[11]->geometry().left(), qRound((135 + 612 * 5) / 15.0));
    EXPECT_EQ(window.Label4->geometry(), QRect(435, 15, 64, 20));
    EXPECT_EQ(window.Command5->geometry(), QRect(882, 447, 70, 25));
    // The status line fills the bottom of the 600-pixel client area: 578 + 22 = 600.
    EXPECT_EQ(window.lblStatus->geometry(), QRect(0, 578, 960, 22));
    EXPECT_EQ(window.Frame1->font().pointSize(), 10);
    EXPECT_EQ(window.vaSpread1->font().pointSize(), 11);
    EXPECT_EQ(window.OptRace[0]->font().pointSize(), 9);
    EXPECT_TRUE(window.OptRace[0]->font().bold());
    EXPECT_EQ(window.OptRace[9]->text(), u"10"_s);
    EXPECT_FALSE(window.CmdCancel->isVisibleTo(&window));
    EXPECT_FALSE(window.TextZID->isVisibleTo(&window));
    EXPECT_EQ(window.Label1[2]->text(), u"予想ペース："_s);

    // Japanese text resolves to the IPA fonts, not to a font without the glyphs.
    EXPECT_TRUE(QFontInfo(window.font()).family().startsWith(u"IPA"_s)) << QFontInfo(window.font()).family().toStdString();
    EXPECT_TRUE(QFontInfo(window.Label4->font()).family().contains(u"Mincho"_s));

    EXPECT_EQ(window.TextID->text(), u"A1234567"_s);
    EXPECT_TRUE(window.TextZID->text().isEmpty());
    // Showing the window activates it, which reloads the day once.
    EXPECT_TRUE(rfpro::gNeedReload);
    // The activation arrives as an event, so the reload clears the flag only once pending events
    // are processed.
    QApplication::processEvents();
    EXPECT_FALSE(rfpro::gNeedReload);
    EXPECT_TRUE(rfpro::gDb);
}

TEST_F(MainWindowTest, TheResultsAndBalanceEntryOpensItsWindowModally)
{
    supplyDatabase();
    rfpro::MAIN_FRM window;
    ASSERT_TRUE(rfpro::ShowForm(&window));
    QString opened;
    // A zero-delay timer fires inside the modal loop that the trigger starts; closing the window
    // there lets trigger() return, and without it the test would wait forever.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->windowTitle();
            modal->close();
        }
    });
    window.findChild<QAction*>(u"seiseki"_s)->trigger();
    EXPECT_EQ(opened, u"成績・収支"_s);
}

TEST_F(MainWindowTest, FirstStartShowsZeroAndTheCloseBoxStoresOnlyTheId)
{
    supplyDatabase();
    {
        rfpro::MAIN_FRM window;
        ASSERT_TRUE(rfpro::ShowForm(&window));
        EXPECT_EQ(window.TextID->text(), u"0"_s);
        // The quote checks that the stored id comes back exactly as typed.
        window.TextID->setText(u"INET'99"_s);
        window.move(30, 20);
        window.close();
    }
    EXPECT_EQ(rfpro::ReadInetId(), u"INET'99"_s);
    // The close box stores no position, so the fallback value comes back.
    EXPECT_EQ(rfpro::ReadSetting(u"MAIN_FRM"_s, u"Top"_s, u"none"_s), u"none"_s);
}

TEST_F(MainWindowTest, ExitCommandStoresThePositionForTheNextStart)
{
    supplyDatabase();
    rfpro::gTwipsPerPixelX = 15;
    {
        rfpro::MAIN_FRM window;
        ASSERT_TRUE(rfpro::ShowForm(&window));
        window.move(30, 20);
        // The command ends the program's event loop; run it inside one, so that the exit does
        // not stay pending for the modal loops of later tests.
        QTimer::singleShot(0, &window, &rfpro::MAIN_FRM::syuryo_Click);
        // The exit command ends this loop with code 0.
        EXPECT_EQ(QApplication::exec(), 0);
    }
    // The stored position is in twips: the window moved to (30, 20) pixels, and at 15 twips per
    // pixel that gives Left 450 and Top 300.
    EXPECT_EQ(rfpro::ReadSetting(u"MAIN_FRM"_s, u"Top"_s, {}), u"300"_s);
    EXPECT_EQ(rfpro::ReadSetting(u"MAIN_FRM"_s, u"Left"_s, {}), u"450"_s);
    rfpro::MAIN_FRM again;
    ASSERT_TRUE(rfpro::ShowForm(&again));
    // Wider than the test's screen (800 pixels), the window keeps its left edge on it.
    EXPECT_EQ(again.pos(), QPoint(0, 20));
}

TEST_F(MainWindowTest, AMissingDatabaseIsReportedAndTheWindowDoesNotOpen)
{
    // No database was supplied here, so exactly one message is expected, naming the path where the
    // program looked for it.
    rfpro::MAIN_FRM window;
    EXPECT_FALSE(rfpro::ShowForm(&window));
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(m_sink.texts.size(), 1);
    EXPECT_TRUE(m_sink.texts[0].contains(rfpro::gAppPath + u"rfioPro.mdb"_s)) << m_sink.texts[0].toStdString();
}

TEST_F(MainWindowTest, HelpOpensTheGuideOrSaysItIsMissing)
{
    supplyDatabase();
    rfpro::MAIN_FRM window;
    ASSERT_TRUE(rfpro::ShowForm(&window));
    // Without the guide in the application folder, the click only reports the missing file name.
    window.HELP_Click();
    ASSERT_EQ(m_sink.texts.size(), 1);
    EXPECT_TRUE(m_sink.texts[0].contains(u"RuferioPro.html"_s));

    ASSERT_TRUE(QFile::copy(QStringLiteral(RFPRO_HELP_FILE), rfpro::gAppPath + u"RuferioPro.html"_s));
    // Once the file is in place, the second click adds no message and opens a visible top-level
    // viewer instead.
    window.HELP_Click();
    EXPECT_EQ(m_sink.texts.size(), 1);
    QWidget* viewer = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"HelpViewer" && w->isVisible())
            viewer = w;
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->windowTitle().contains(u"ルフェリオ"_s));
    viewer->close();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Substitutions go in before any window is built, so that the first test finds Japanese text
    // drawn in the IPA fonts.
    rfpro::InstallFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
