// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window opens: kept positions per screen, a screen that is gone, a window partly off
// its screen, two screens, beside and over its owner.

#include "core/appstate.h"
#include "core/placement.h"
#include "core/settings.h"
#include "support/appfolder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using rfpro::KeptPlacement;
using rfpro::Opening;
using rfpro::ScreenArea;

namespace {

// A laptop's screen with a panel at the top, and a larger one to its right.
const ScreenArea kLaptop{u"eDP-1"_s, QRect(0, 30, 1366, 738)};
// Starts where the laptop screen ends, so its available area runs from x 1366 to 3286.
const ScreenArea kMonitor{u"HDMI-1"_s, QRect(1366, 0, 1920, 1080)};

// The last screen is the given screen unless another name is passed, which lets a test keep a
// position that is not for the last screen.
KeptPlacement keptOn(const QString& screen, QPoint at, const QString& last = {})
{
    KeptPlacement kept;
    kept.byScreen[screen] = at;
    kept.lastScreen = last.isEmpty() ? screen : last;
    return kept;
}

TEST(Placement, TableOfCases)
{
    const QSize list(600, 450);
    // Over it, 400x300 centres at 100 + (966 - 400) / 2 = 383 and 60 + (650 - 300) / 2 = 235.
    // Beside it, a 600-wide window fits neither on the right (1066 + 600 > 1366) nor on the left
    // (100 < 600), so it is centred at 283, 160.
    const QRect mainOnLaptop(100, 60, 966, 650);
    // Centring 400x300 here gives 1783, 275, on the monitor rather than on the first screen.
    const QRect mainOnMonitor(1500, 100, 966, 650);
    // Equal to the laptop's available area, so centring 600x450 gives 383 and 30 + (738 - 450) / 2
    // = 174.
    const QRect mainMaximised(0, 30, 1366, 738);
    const struct
    {
        const char* what;
        std::vector<ScreenArea> screens;
        // Kept positions are moved into their screen's available area. On the monitor, 3000, 900
        // with 600x450 becomes 3286 - 600 = 2686 and 1080 - 450 = 630. On the laptop, -50, 0
        // becomes 0, 30.
        KeptPlacement kept;
        // With no owner, the first screen's available top left is used; with no screens at all,
        // the owner's top left is used.
        std::optional<QRect> owner;
        Opening how;
        QSize size;
        // A resizable window larger than the screen is cut to its available area; a fixed one
        // keeps its size at the area's top left.
        bool resizable;
        // A window beside its owner leaves an 8 pixel gap. An owner ending at 1400 + 900 = 2300
        // puts it at 2308, one starting at 2000 puts it at 2000 - 8 - 600 = 1392, and one ending
        // at 610 puts it at 618.
        QRect expected;
    } cases[] = {
        {"over the owner, centred", {kLaptop}, {}, mainOnLaptop, Opening::Over, {400, 300}, false,
         QRect(383, 235, 400, 300)},
        {"beside: no room either side on the owner's screen: over it", {kLaptop, kMonitor}, {}, mainOnLaptop, Opening::Beside, list, true,
         QRect(283, 160, 600, 450)},
        {"beside: right of a smaller owner", {kMonitor}, {}, QRect(1400, 100, 900, 600), Opening::Beside, list, true,
         QRect(2308, 100, 600, 450)},
        {"beside: left of the owner when the right is off the screen", {kMonitor}, {},
         QRect(2000, 100, 1000, 600), Opening::Beside, list, true, QRect(1392, 100, 600, 450)},
        {"beside a maximised owner: over it, wholly on the screen", {kLaptop}, {}, mainMaximised, Opening::Beside,
         list, true, QRect(383, 174, 600, 450)},
        {"the owner's screen, not the first one", {kLaptop, kMonitor}, {}, mainOnMonitor, Opening::Over, {400, 300},
         false, QRect(1783, 275, 400, 300)},
        {"no owner: the first screen's top left", {kLaptop, kMonitor}, {}, std::nullopt, Opening::Over,
         {960, 622}, false, QRect(0, 30, 960, 622)},
        {"kept on a screen that is there", {kLaptop, kMonitor}, keptOn(u"HDMI-1"_s, {2000, 200}), mainOnLaptop,
         Opening::Beside, list, true, QRect(2000, 200, 600, 450)},
        {"kept partly off its screen: moved on", {kLaptop, kMonitor}, keptOn(u"HDMI-1"_s, {3000, 900}), mainOnLaptop,
         Opening::Over, list, true, QRect(2686, 630, 600, 450)},
        {"kept above the panel: below it", {kLaptop}, keptOn(u"eDP-1"_s, {-50, 0}), mainOnLaptop, Opening::Over,
         {400, 300}, false, QRect(0, 30, 400, 300)},
        {"kept on a screen that is gone: beside the owner again", {kLaptop}, keptOn(u"HDMI-1"_s, {2000, 200}),
         QRect(10, 40, 600, 400), Opening::Beside, {400, 300}, false, QRect(618, 40, 400, 300)},
        {"last screen gone, a position kept for the owner's screen", {kLaptop},
         [] {
             // The last screen is gone, but the owner's screen has its own kept position, and that
             // position is used as it stands.
             KeptPlacement kept = keptOn(u"eDP-1"_s, {50, 100}, u"HDMI-1"_s);
             kept.byScreen[u"HDMI-1"_s] = {2000, 200};
             return kept;
         }(),
         mainOnLaptop, Opening::Beside, list, true, QRect(50, 100, 600, 450)},
        {"kept without a screen, on a screen", {kLaptop, kMonitor},
         [] {
             KeptPlacement kept;
             // An older position kept without a screen; it lies on the monitor, so it is used.
             kept.unscreened = QPoint(1500, 50);
             return kept;
         }(),
         mainOnLaptop, Opening::Over, list, true, QRect(1500, 50, 600, 450)},
        {"kept without a screen, on none", {kLaptop},
         [] {
             KeptPlacement kept;
             // This position lies on no screen, so the window falls back to centring over the
             // owner at 383, 235.
             kept.unscreened = QPoint(4000, 50);
             return kept;
         }(),
         mainOnLaptop, Opening::Over, {400, 300}, false, QRect(383, 235, 400, 300)},
        {"larger than the screen, resizable: made smaller", {kLaptop}, {}, mainOnLaptop, Opening::Over,
         {1500, 900}, true, QRect(0, 30, 1366, 738)},
        {"larger than the screen, fixed: its title bar in view", {kLaptop}, {}, mainOnLaptop, Opening::Over,
         {1500, 900}, false, QRect(0, 30, 1500, 900)},
        {"no screens at all", {}, {}, mainOnLaptop, Opening::Over, {400, 300}, false, QRect(100, 60, 400, 300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = rfpro::PlaceWindow(c.size, c.kept, c.owner, c.screens, c.how, c.resizable);
        EXPECT_EQ(placed, c.expected) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                      << placed.height();
        // Wholly on one screen, unless it is larger than every screen.
        if (!c.screens.empty() && c.size.width() <= 1366) {
            const int screen = rfpro::ScreenHolding(c.screens, placed);
            ASSERT_GE(screen, 0);
            EXPECT_TRUE(c.screens[std::size_t(screen)].available.contains(placed));
        }
    }
}

// The settings keep a position per screen and the last screen; an older Top and Left without
// a screen is read as such.
TEST(Placement, PositionsAreKeptPerScreen)
{
    rfpro::test::AppFolder folder;
    ASSERT_TRUE(folder.isValid());
    // At 15 twips per pixel, the older Left of 1500 reads as 100 pixels and the Top of 750 as 50.
    rfpro::gTwipsPerPixelX = 15;
    rfpro::WriteSetting(u"ValueList_frm"_s, u"Left"_s, u"1500"_s);
    rfpro::WriteSetting(u"ValueList_frm"_s, u"Top"_s, u"750"_s);
    KeptPlacement kept = rfpro::ReadKeptPlacement(u"ValueList_frm"_s);
    EXPECT_TRUE(kept.byScreen.empty());
    ASSERT_TRUE(kept.unscreened);
    EXPECT_EQ(*kept.unscreened, QPoint(100, 50));

    // Once positions are kept per screen, the screenless position is no longer read.
    rfpro::KeepPlacement(u"ValueList_frm"_s, u"HDMI-1"_s, {2000, 200});
    rfpro::KeepPlacement(u"ValueList_frm"_s, u"\\\\.\\DISPLAY1"_s, {40, 60});
    kept = rfpro::ReadKeptPlacement(u"ValueList_frm"_s);
    EXPECT_EQ(kept.lastScreen, u"\\\\.\\DISPLAY1"_s);
    EXPECT_EQ(kept.byScreen.size(), 2u);
    EXPECT_EQ(kept.byScreen[u"HDMI-1"_s], QPoint(2000, 200));
    EXPECT_EQ(kept.byScreen[u"\\\\.\\DISPLAY1"_s], QPoint(40, 60));
    EXPECT_FALSE(kept.unscreened);
    // Top and Left stay the last position, in twips, as before.
    EXPECT_EQ(rfpro::ReadSetting(u"ValueList_frm"_s, u"Left"_s, {}), u"600"_s);
    EXPECT_EQ(rfpro::ReadSetting(u"ValueList_frm"_s, u"Top"_s, {}), u"900"_s);

    // Moved on the monitor again: that screen's position changes, the other stays.
    rfpro::KeepPlacement(u"ValueList_frm"_s, u"HDMI-1"_s, {2100, 300});
    kept = rfpro::ReadKeptPlacement(u"ValueList_frm"_s);
    EXPECT_EQ(kept.lastScreen, u"HDMI-1"_s);
    EXPECT_EQ(kept.byScreen[u"HDMI-1"_s], QPoint(2100, 300));
    EXPECT_EQ(kept.byScreen[u"\\\\.\\DISPLAY1"_s], QPoint(40, 60));
}

} // namespace
