// SPDX-License-Identifier: GPL-3.0-or-later
// The page "内訳" of the horse detail window on an imported sample day: it shows the breakdown
// of the runner on display and follows the runner buttons.

#include "analysis/explain.h"
#include "ui/detail/breakdownpanel.h"
#include "ui/detail/detailwindow.h"
#include "ui/forms/forms.h"
#include "ui/grid/gridview.h"
#include "selection/meetingday.h"
#include "ui/main/racecard.h"
#include "ui/main/raceview.h"

#include "support/importedday.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each test opens one detail window through open() and keeps it in m_window until tear-down.
class BreakdownPage : public rfpro::test::ImportedDayTest
{
protected:
    void SetUp() override
    {
        // The scale is fixed at 15 twips per pixel rather than taken from the screen's DPI, so the
        // geometry checks come out the same on any display.
        importDay(false);
        rfpro::gTwipsPerPixelX = 15;
    }
    void TearDown() override
    {
        // The window is destroyed before the base tear-down runs, so it never outlives the
        // imported day it reads.
        m_window.reset();
        ImportedDayTest::TearDown();
    }
    // What the race card hands over, then the window for one of its runners.
    rfpro::UMADTL_frm& open(int race, int umaban)
    {
        QString why;
        // EXPECT rather than ASSERT: when the race is missing, the reason in why is printed and a
        // default ChosenRace is handed on, so the later checks fail instead of the test stopping
        // here.
        const std::optional<rfpro::ChosenRace> chosen = rfpro::FindRace(u"中山"_s, race, &why);
        EXPECT_TRUE(chosen) << why.toStdString();
        rfpro::RaceGrids grids;
        // sp_set fills the card grid and returns the selection the card would hand over; the
        // runner is then set by horse number.
        rfpro::RaceSelection runner = rfpro::sp_set(grids.card, chosen.value_or(rfpro::ChosenRace{}), false);
        runner.umaban = umaban;
        m_window = std::make_unique<rfpro::UMADTL_frm>(runner);
        EXPECT_TRUE(m_window->Form_Load());
        // Showing and processing events lets layout and visibility settle before the tests read
        // geometry or isVisible().
        m_window->show();
        QApplication::processEvents();
        return *m_window;
    }
    // The value beside a part on the page.
    QString valueOf(const QString& part)
    {
        // Scans from row 2 to the grid's last row, skips hidden rows, and returns column 2 of the
        // first row whose column 1 is the part. "(none)" means no visible row has it, which the
        // debut test uses to check that a part is hidden.
        const rfpro::CellModel& grid = *m_window->grdUchiwake->cellModel();
        for (int row = 2; row <= grid.maxRows(); ++row) {
            if (!grid.isRowHidden(row) && grid.text(1, row) == part)
                return grid.text(2, row);
        }
        return u"(none)"_s;
    }
    QString stored(int race, int umaban, const QString& column)
    {
        const QString code = rfpro::FindRaceCode(u"中山"_s, race);
        // Reads the expected value straight from W_DEN2 by race code and horse number, so the page
        // is checked against the database and not against itself.
        return db().snapshot(u"SELECT "_s + column + u" FROM W_DEN2 WHERE RACECD = ? AND umaban = ?"_s, {code, umaban})
            .field(0)
            .toString();
    }

    std::unique_ptr<rfpro::UMADTL_frm> m_window;
};

TEST_F(BreakdownPage, ComesAfterTheBackEntryAndFollowsTheRunnerButtons)
{
    rfpro::UMADTL_frm& window = open(11, 1);
    const QList<QAction*> actions = window.menuBar()->actions();
    // Exactly two entries: the back entry, then the breakdown entry.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->objectName(), u"modoru"_s);
    EXPECT_EQ(actions[1]->text(), u"内訳(&U)"_s);
    EXPECT_FALSE(window.pnlUchiwake->isVisible());

    // Triggering the action shows the page; triggering it again at the end hides it.
    actions[1]->trigger();
    ASSERT_TRUE(window.pnlUchiwake->isVisible());
    EXPECT_TRUE(window.lblUchiwake->text().startsWith(u"内訳　馬番 1　"_s)) << window.lblUchiwake->text().toStdString();
    // 総合率 is shown through TotalText formatting of the stored number, while WP is shown as the
    // stored text unchanged.
    EXPECT_EQ(valueOf(u"総合率"_s), rfpro::TotalText(stored(11, 1, u"総合率"_s).toDouble()));
    EXPECT_EQ(valueOf(u"WP"_s), stored(11, 1, u"WP"_s));
    // The page covers the grids below the name and the buttons, inside the window.
    EXPECT_GE(window.pnlUchiwake->geometry().top(), window.vaSpreadBt->geometry().bottom());
    const QRect client(QPoint(0, 0), rfpro::ClientSizeFor(u"UMADTL_frm"_s));
    // The grid's geometry is relative to the panel, so it is moved by the panel's position before
    // being checked against the designed client size.
    const QRect grid = window.grdUchiwake->geometry().translated(window.pnlUchiwake->pos());
    EXPECT_TRUE(client.contains(grid)) << grid.x() << "," << grid.y() << " " << grid.width() << "x" << grid.height();

    rfpro::GridView* buttons = window.vaSpreadBt;
    // Clicks the centre of button 2; the open page must switch to horse 2 without being triggered
    // again.
    QTest::mouseClick(buttons->viewport(), Qt::LeftButton, {},
                      buttons->visualRect(buttons->cellModel()->cellIndex(2, 1)).center());
    EXPECT_EQ(window.selection().umaban, 2);
    EXPECT_TRUE(window.lblUchiwake->text().startsWith(u"内訳　馬番 2　"_s));
    EXPECT_EQ(valueOf(u"総合率"_s), rfpro::TotalText(stored(11, 2, u"総合率"_s).toDouble()));

    actions[1]->trigger();
    EXPECT_FALSE(window.pnlUchiwake->isVisible());
}

TEST_F(BreakdownPage, ADebutRaceSaysWhyItHasNoFigures)
{
    rfpro::UMADTL_frm& window = open(3, 1);
    // The action is found by its object name, "uchiwake", which is the same entry as the second
    // menu action.
    window.findChild<QAction*>(u"uchiwake"_s)->trigger();
    EXPECT_EQ(valueOf(u"状態"_s), u"計算なし"_s);
    EXPECT_EQ(valueOf(u"基準指数"_s), u"0.0"_s);
    // The RT順位 row is hidden for this runner, so valueOf finds no visible row for it.
    EXPECT_EQ(valueOf(u"RT順位"_s), u"(none)"_s);
}

} // namespace
