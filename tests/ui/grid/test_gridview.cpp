// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/grid/gridhelpers.h"
#include "ui/grid/gridview.h"
#include "ui/grid/gridviewhelpers.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace rfpro;

namespace {

// Drives a shown GridView over a CellModel with real mouse and key events, checking pixel sizes,
// scroll bars, redraw handling, editing, locked display blocks and what gets painted. A gtest
// environment keeps one QApplication alive for the whole run, so every test, with or without a
// fixture, can build widgets. The ShownGrid fixture fixes the character unit at 7 pixels, makes
// every column 6 units and every row 15 units, and waits until its 300 × 200 view is exposed.
// Helpers from gridhelpers and gridviewhelpers set up locks, colours and edit modes.
class QtEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Static because QApplication keeps the argc and argv it is given, and they must outlive
        // it.
        static int argc = 1;
        static char name[] = "test_grid_view";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
    }
    // Destroys the application after the last test, when gtest tears the environment down.
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

// gtest takes ownership of the environment; registering it during static initialisation sets it up
// before any test runs.
const auto* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// A shown 4 x 3 grid without headers, 7 pixels to the character.
struct ShownGrid : ::testing::Test
{
    ShownGrid()
    {
        view.setColumnHeaderVisible(false);
        view.setRowHeaderVisible(false);
        // Fixes the unit at 7 pixels so that widths do not depend on the font: 6 units give 42
        // pixels.
        view.setCharUnitPixels(7);
        for (int col = 1; col <= 4; ++col)
            cells.setColumnWidth(col, 6);
        for (int row = 1; row <= 3; ++row)
            cells.setRowHeight(row, 15);
        view.resize(300, 200);
        view.show();
        // Waits so that clicks and grabs act on a window that is already mapped.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    QPoint centreOf(int col, int row) const { return view.visualRect(cells.cellIndex(col, row)).center(); }
    void click(int col, int row) { QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centreOf(col, row)); }

    CellModel cells{4, 3};
    // Declared after cells so that it is built on an existing model and destroyed before it.
    GridView view{&cells};
};

} // namespace

TEST_F(ShownGrid, ClickOnAnUnlockedButtonCellEmitsItsColumnAndRow)
{
    for (int row = 1; row <= 3; ++row) {
        cells.setButton(1, row, true);
        cells.setButton(3, row, true);
    }
    LockCells(cells, 1, 4, 1, 3);
    // Only button cell (3, 2) is unlocked; (1, 2) and (3, 3) are locked buttons.
    UnlockCells(cells, 3, 3, 2, 2);
    QSignalSpy buttons(&view, &GridView::buttonClicked);
    QSignalSpy clicks(&view, &GridView::cellClicked);

    click(3, 2);
    ASSERT_EQ(buttons.count(), 1);
    EXPECT_EQ(buttons[0][0].toInt(), 3);
    EXPECT_EQ(buttons[0][1].toInt(), 2);

    click(1, 2); // a locked button does not react
    click(3, 3);
    click(2, 2); // not a button
    EXPECT_EQ(buttons.count(), 1);
    // cellClicked fires for every click, locked or not, button or not; the fourth is the plain
    // cell (2, 2).
    ASSERT_EQ(clicks.count(), 4);
    EXPECT_EQ(clicks[3][0].toInt(), 2);
    EXPECT_EQ(clicks[3][1].toInt(), 2);

    // Press on one button and release on another: no click.
    UnlockCells(cells, 3, 3, 3, 3);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, centreOf(3, 2));
    // The release lands on (3, 3), now unlocked, yet neither button fires because press and
    // release hit different cells.
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, centreOf(3, 3));
    EXPECT_EQ(buttons.count(), 1);

    view.setCurrentIndex(cells.cellIndex(3, 3));
    // Space on the current unlocked button emits the same signal as a click.
    QTest::keyClick(&view, Qt::Key_Space);
    ASSERT_EQ(buttons.count(), 2);
    EXPECT_EQ(buttons[1][1].toInt(), 3);
}

TEST_F(ShownGrid, MapsUnitsToPixelsAndFollowsHiddenFlags)
{
    cells.setColumnWidth(2, 2.87);
    cells.setRowHeight(1, 19.6);
    cells.setRowHeight(2, 11);
    cells.setColumnHidden(4, true);
    EXPECT_EQ(view.columnWidth(0), 42);
    EXPECT_EQ(view.columnWidth(1), 20); // 2.87 × 7 = 20.09
    EXPECT_EQ(view.rowHeight(0), 26);   // 19.6 × 4 / 3 = 26.13
    EXPECT_EQ(view.rowHeight(1), 15);
    EXPECT_TRUE(view.isColumnHidden(3));

    view.setCharUnitPixels(0); // back to the font
    const QFont bigger(view.font().family(), 24);
    view.setFont(bigger);
    const double digit = QFontMetricsF(bigger).horizontalAdvance(QLatin1Char('0'));
    // With 0, the unit follows the width of the digit zero in the view's font.
    EXPECT_DOUBLE_EQ(view.charUnitPixels(), digit);
    EXPECT_EQ(view.columnWidth(0), qRound(6 * digit));
}

TEST_F(ShownGrid, SizeToFitShowsExactlyTheVisibleColumnsAndRows)
{
    cells.setSizeToFit(true);
    // The fitted size is 4 × 42 by 3 × 20 of cells plus the frame on both sides.
    const int frame = 2 * view.frameWidth();
    EXPECT_EQ(view.size(), QSize(4 * 42 + frame, 3 * 20 + frame));
    // Lets pending layout run before the viewport and scroll bars are read.
    QApplication::processEvents();
    EXPECT_EQ(view.viewport()->width(), 4 * 42);
    EXPECT_EQ(view.viewport()->height(), 3 * 20);
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(view.verticalScrollBar()->isVisible());

    // Two of three shown columns: room for a scroll bar below them.
    cells.setColumnHidden(1, true);
    cells.setVisibleCols(2);
    QApplication::processEvents();
    EXPECT_EQ(view.viewport()->width(), 2 * 42);
    // With column 1 hidden, three columns are still shown but only two fit, so the horizontal bar
    // appears while the viewport keeps all three rows.
    EXPECT_TRUE(view.horizontalScrollBar()->isVisible());
    EXPECT_EQ(view.viewport()->height(), 3 * 20);

    cells.setSizeToFit(false);
    view.resize(300, 200);
    cells.setColumnWidth(1, 1);
    // With fitting off, a width change leaves the window size alone.
    EXPECT_EQ(view.size(), QSize(300, 200));
}

TEST_F(ShownGrid, RedrawOffHoldsRepaints)
{
    cells.setRedraw(false);
    EXPECT_FALSE(view.updatesEnabled());
    cells.setColumnWidth(1, 10);
    EXPECT_EQ(view.columnWidth(0), 42); // applied when redraw comes back
    cells.setRedraw(true);
    EXPECT_TRUE(view.updatesEnabled());
    // The held width of 10 units is applied when redraw returns: 10 × 7 = 70.
    EXPECT_EQ(view.columnWidth(0), 70);
}

TEST_F(ShownGrid, TypingEditsOnlyUnlockedCellsOfAnEditableGrid)
{
    const struct
    {
        const char* name;
        bool locked;
        bool editingAllowed;
        bool replace;
        const char* expected;
    } cases[] = {
        {"replace", false, true, true, "x"},
        {"append", false, true, false, "abx"},
        {"locked", true, true, true, "ab"},
        {"grid not editable", false, false, true, "ab"},
    };
    for (const auto& c : cases) {
        cells.setText(2, 2, QStringLiteral("ab"));
        cells.setLocked(2, 2, c.locked);
        GridView::EditBehaviour edit;
        edit.editingAllowed = c.editingAllowed;
        edit.typingReplacesText = c.replace;
        view.setEditBehaviour(edit);
        view.setCurrentIndex(cells.cellIndex(2, 2));

        QTest::keyClick(&view, Qt::Key_X);
        // An editor opens only where typing is allowed; Return commits it.
        if (auto* editor = view.findChild<QLineEdit*>()) {
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
        }
        // Closed editors are removed through deferred deletion, so posted deletions are flushed
        // before checking that none is left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Replace mode turns "ab" into "x", append mode adds to it, and a locked cell or a
        // non-editable grid keeps "ab".
        EXPECT_EQ(cells.text(2, 2), QString::fromUtf8(c.expected)) << c.name;
        EXPECT_EQ(view.findChild<QLineEdit*>(), nullptr) << c.name; // the editor closed
    }
}

TEST_F(ShownGrid, SetSpreadLockedMakesALockedDisplayBlock)
{
    LockCells(cells, 1, 1, 1, 1, RGB(255, 255, 0));
    UnlockCells(cells, 1, 1, 1, 1);
    // Locks columns 1 to 3 and rows 1 to 2 without giving a lock colour, so (1, 1) shows the
    // yellow stored by the earlier lock.
    SetSpreadLocked(view, 1, 3, 1, 2);

    EXPECT_TRUE(cells.isLocked(3, 2));
    EXPECT_FALSE(cells.isLocked(4, 2));
    EXPECT_FALSE(cells.isLocked(1, 3));
    EXPECT_EQ(cells.shownBackColor(1, 1), RGB(255, 255, 0)); // colour left as it was
    const GridView::EditBehaviour edit = view.editBehaviour();
    EXPECT_EQ(edit.enterAction, GridView::EnterAction::Nothing);
    EXPECT_TRUE(edit.arrowPointer);
    EXPECT_TRUE(edit.tabMovesBetweenCells);
    EXPECT_FALSE(edit.blockSelection);
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);

    view.setCurrentIndex(cells.cellIndex(1, 1));
    QTest::keyClick(&view, Qt::Key_Return);
    // In this mode, Enter leaves the current cell where it is.
    EXPECT_EQ(view.currentIndex(), cells.cellIndex(1, 1));

    SetSpreadEditMode(view);
    QTest::keyClick(&view, Qt::Key_Return);
    // After SetSpreadEditMode, Enter moves to the next column in the same row.
    EXPECT_EQ(view.currentIndex(), cells.cellIndex(2, 1));
}

TEST(LockRaceCardGrid, LocksColumnsAndRowsOneToFiftyWithRedrawOffOnce)
{
    CellModel card(54, 19);
    GridView view(&card);
    card.setButton(1, 2, true);
    QSignalSpy redraw(&card, &CellModel::redrawChanged);

    // The 54 × 19 card is locked up to column 50 on every row, buttons included, with one redraw
    // off and one on around the whole change.
    LockRaceCardGrid(view);

    EXPECT_TRUE(card.isLocked(1, 2));
    EXPECT_TRUE(card.isLocked(50, 19));
    EXPECT_FALSE(card.isLocked(51, 1));
    ASSERT_EQ(redraw.count(), 2);
    EXPECT_FALSE(redraw[0][0].toBool());
    EXPECT_TRUE(redraw[1][0].toBool());
    EXPECT_TRUE(view.updatesEnabled());
    EXPECT_EQ(view.editBehaviour().enterAction, GridView::EnterAction::Nothing);
}

TEST_F(ShownGrid, AClickedCellKeepsItsOwnColourUnderAFocusFrame)
{
    const QColor magenta(255, 0, 255);
    // Gives the cell black text on a magenta background.
    ColorCells(cells, 2, 2, 2, 2, RGB(0, 0, 0), RGB(255, 0, 255));
    SetCellText(cells, 2, 2, QStringLiteral("Ｄ"));
    LockCells(cells, 1, 4, 1, 3);
    // In spread-locked mode, a click still makes a locked cell current and selected.
    SetSpreadLocked(view, 1, 4, 1, 3);
    click(2, 2);
    ASSERT_EQ(view.currentIndex(), cells.cellIndex(2, 2));
    ASSERT_TRUE(view.selectionModel()->isSelected(cells.cellIndex(2, 2)));

    const QRect cell = view.visualRect(cells.cellIndex(2, 2));
    const QImage shot = view.viewport()->grab().toImage();
    // Inside the frame, away from the text: the cell's own colour, not a blend with a highlight.
    EXPECT_EQ(QColor(shot.pixel(cell.right() - 3, cell.top() + 3)), magenta);
    // The frame itself: dotted, so some of its pixels differ from the background.
    bool framed = false;
    // Scans the cell's top edge, where the focus frame is drawn.
    for (int x = cell.left(); x < cell.right(); ++x)
        framed = framed || QColor(shot.pixel(x, cell.top())) != magenta;
    EXPECT_TRUE(framed);
}

TEST_F(ShownGrid, RecordsTheSmallestSizeEachCellWasDrawnIn)
{
    const double full = view.font().pointSizeF();
    SetCellText(cells, 1, 1, QStringLiteral("12"));
    SetCellText(cells, 2, 1, QStringLiteral("長谷川博長谷川博長谷川博"));
    // Clears earlier records so that only the grab below fills the map.
    view.clearDrawnPointSizes();
    view.viewport()->grab();
    const auto& sizes = view.drawnPointSizes();
    // Keys are one-based (col, row) pairs.
    ASSERT_TRUE(sizes.count({1, 1}));
    EXPECT_EQ(sizes.at({1, 1}), full);
    ASSERT_TRUE(sizes.count({2, 1}));
    EXPECT_LT(sizes.at({2, 1}), full); // too long for 42 pixels: drawn smaller
    EXPECT_FALSE(sizes.count({3, 1})); // no text, nothing recorded
}

TEST_F(ShownGrid, ADeadButtonIsDrawnGreyedAndALiveOneInItsColour)
{
    const QColor navy(0, 0, 128);
    for (int col = 1; col <= 3; ++col) {
        cells.setButton(col, 1, true);
        ColorCells(cells, col, col, 1, 1, RGB(255, 255, 255), RGB(0, 0, 128));
    }
    cells.setButtonText(3, 1, QStringLiteral("馬名"));
    LockCells(cells, 1, 4, 1, 3);
    // Column 1 is a locked button without a caption, column 2 an unlocked button, and column 3 a
    // locked button with a caption.
    UnlockCells(cells, 2, 2, 1, 1);
    const QImage shot = view.viewport()->grab().toImage();
    const auto faceAt = [&](int col) {
        const QRect cell = view.visualRect(cells.cellIndex(col, 1));
        // Samples the face 4 pixels in from the left edge, at mid height.
        return QColor(shot.pixel(cell.left() + 4, cell.center().y()));
    };
    EXPECT_NE(faceAt(1), navy); // locked, no caption: does nothing, looks it
    EXPECT_EQ(faceAt(2), navy); // unlocked
    EXPECT_EQ(faceAt(3), navy); // a captioned title styled as a button keeps its look
}
