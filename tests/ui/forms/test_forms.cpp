// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/appstate.h"
#include "core/settings.h"
#include "ui/forms/forms.h"
#include "support/appfolder.h"
#include "support/recordingsink.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks how controls are placed from twip values and how top-level forms are saved, restored,
// sized and shown. Placement cases run at two values of rfpro::gTwipsPerPixelX and expect the same
// pixel geometry at both, while only the font follows the global. Every test that changes the
// global puts it back to 15. Form positions go through ReadSetting and WriteSetting, keyed by the
// widget's object name, with Top and Left stored as twip text. Messages reported along the way are
// collected in the RecordingSink, whose texts the tests inspect.
class FormsTest : public ::testing::Test
{
protected:
    // Fails the test at once if the folder is not valid, before any setting is read or written.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    // Restores the global scale so that a test which changes it cannot leak into the next one.
    void TearDown() override { rfpro::gTwipsPerPixelX = 15; }

    rfpro::test::AppFolder m_folder;
    rfpro::test::RecordingSink m_sink;
};

struct PlacementCase
{
    // Scale written into rfpro::gTwipsPerPixelX for this case.
    int twips;
    // The cases fit fontOut = fontIn × twips / 15 with the fraction dropped: 11 × 12 / 15 = 8.8
    // gives 8, and 9 × 12 / 15 = 7.2 gives 7.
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
    // The arguments read as width, height, left and top in twips, each divided by 15 whatever the
    // screen: 10425 → 695, 4770 → 318, 135 → 9, 1575 → 105.
    EXPECT_EQ(onWindow.geometry(), QRect(9, 105, 695, 318));
    EXPECT_EQ(onWindow.font().pointSize(), c.fontOut);

    QWidget inFrame(&parent);
    rfpro::PlaceControlInFrame(&inFrame, 555, 285, 135 + 612 * 5, 495, qint16(c.fontIn));
    // The frame variant uses the same order: left 3195 / 15 = 213, top 495 → 33, width 555 → 37,
    // height 285 → 19.
    EXPECT_EQ(inFrame.geometry(), QRect(qRound(3195 / 15.0), 33, 37, 19));
    EXPECT_EQ(inFrame.font().pointSize(), c.fontOut);

    // Height and font size 0 leave those properties alone.
    QWidget keep(&parent);
    keep.resize(50, 44);
    QFont font = keep.font();
    font.setPointSize(13);
    keep.setFont(font);
    rfpro::PlaceControl(&keep, 150, 0, 15, 30, 0);
    // Width 150 → 10, left 15 → 1 and top 30 → 2 are applied, while the height of 44 set above
    // survives.
    EXPECT_EQ(keep.geometry(), QRect(1, 2, 10, 44));
    EXPECT_EQ(keep.font().pointSize(), 13);
    // PlacementTest does not derive from FormsTest, so no TearDown runs and the global is reset
    // here by hand.
    rfpro::gTwipsPerPixelX = 15;
}

INSTANTIATE_TEST_SUITE_P(Screens, PlacementTest,
                         ::testing::Values(PlacementCase{15, 10, 10}, PlacementCase{15, 11, 11},
                                           PlacementCase{12, 10, 8}, PlacementCase{12, 9, 7},
                                           PlacementCase{12, 11, 8}));

TEST_F(FormsTest, FormPositionIsSavedInTwipsAndRestored)
{
    rfpro::gTwipsPerPixelX = 15;
    QWidget window;
    window.setObjectName(u"UMADTL_frm"_s);
    window.move(40, 30);
    rfpro::SaveFormPosition(&window);
    // Top holds y × 15 = 30 × 15 = 450 and Left holds x × 15 = 40 × 15 = 600, both as text.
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
    // A name with no stored position sends the window to the origin and reports nothing to the
    // sink.
    EXPECT_EQ(fresh.pos(), QPoint(0, 0));
    EXPECT_TRUE(m_sink.texts.isEmpty());
}

TEST_F(FormsTest, APositionThatIsNotANumberIsReportedAndReadAsZero)
{
    rfpro::WriteSetting(u"MAIN_FRM"_s, u"Top"_s, u"abc"_s);
    rfpro::WriteSetting(u"MAIN_FRM"_s, u"Left"_s, u"300"_s);
    QWidget window;
    window.setObjectName(u"MAIN_FRM"_s);
    rfpro::RestoreFormPosition(&window);
    // The unreadable Top counts as 0 while Left gives 300 / 15 = 20, and exactly one message
    // naming the bad text is reported.
    EXPECT_EQ(window.pos(), QPoint(20, 0));
    ASSERT_EQ(m_sink.texts.size(), 1);
    EXPECT_TRUE(m_sink.texts[0].contains(u"abc"_s));
}

TEST_F(FormsTest, ShowFormGivesTheClientSizeOfTheWindowsName)
{
    EXPECT_EQ(rfpro::ClientSizeFor(u"MAIN_FRM"_s), QSize(960, 600));
    EXPECT_EQ(rfpro::ClientSizeFor(u"UMADTL_frm"_s), QSize(890, 450));
    EXPECT_EQ(rfpro::ClientSizeFor(u"DataSiji_frm"_s), QSize(168, 500));
    // Names without an entry of their own fall back to 640 × 450.
    EXPECT_EQ(rfpro::ClientSizeFor(u"frmOther"_s), QSize(640, 450));

    rfpro::WriteSetting(u"frmOther"_s, u"Top"_s, u"150"_s);
    rfpro::WriteSetting(u"frmOther"_s, u"Left"_s, u"300"_s);
    QWidget window;
    window.setObjectName(u"frmOther"_s);
    ASSERT_TRUE(rfpro::ShowForm(&window));
    EXPECT_EQ(window.size(), QSize(640, 450));
    // ShowForm sizes the window to its client size and applies the stored twips: 300 / 15 = 20 and
    // 150 / 15 = 10.
    EXPECT_EQ(window.pos(), QPoint(20, 10));
}

TEST_F(FormsTest, AWindowWithAnOwnerOpensCentredOverItUntilItsPositionIsKept)
{
    QWidget owner;
    owner.setGeometry(0, 0, 800, 600);
    {
        QWidget window(&owner, Qt::Window);
        window.setObjectName(u"frmOther"_s);
        ASSERT_TRUE(rfpro::ShowForm(&window));
        // Centred frame over frame: within the platform's frame margins of each other.
        EXPECT_LE((window.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 4);
        // Showing the window centred writes no position for its name.
        EXPECT_FALSE(rfpro::HasStoredPosition(&window));
    }
    rfpro::WriteSetting(u"frmOther"_s, u"Top"_s, u"150"_s);
    rfpro::WriteSetting(u"frmOther"_s, u"Left"_s, u"300"_s);
    QWidget window(&owner, Qt::Window);
    window.setObjectName(u"frmOther"_s);
    ASSERT_TRUE(rfpro::ShowForm(&window));
    // Once a position is stored, it takes precedence over centring on the owner.
    EXPECT_EQ(window.pos(), QPoint(20, 10));
}

} // namespace

int main(int argc, char** argv)
{
    // Built before any test so that widgets can be created; InitGoogleTest then removes its own
    // flags from argc and argv.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
