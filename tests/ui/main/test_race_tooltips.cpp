// SPDX-License-Identifier: GPL-3.0-or-later
// The race card's tooltips and the menu entry "妙味馬一覧(&V)" on an imported sample day whose
// 中山 race 11 has real odds (storeRace11RealOdds).

#include "ui/forms/forms.h"
#include "ui/grid/gridview.h"
#include "ui/main/mainwindow.h"
#include "ui/main/raceview.h"
#include "ui/main/navigation.h"
#include "ui/main/racecard.h"
#include "ui/main/racecardtips.h"
#include "ui/value/valuewindow.h"

#include "support/importedday.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMenuBar>
#include <QRadioButton>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class RaceCardToolTips : public rfpro::test::ImportedDayTest
{
protected:
    void SetUp() override
    {
        importDay(false);
        storeRace11RealOdds();
        rfpro::gTwipsPerPixelX = 15;
        m_window = std::make_unique<rfpro::MAIN_FRM>();
        ASSERT_TRUE(rfpro::ShowForm(m_window.get()));
        QApplication::processEvents();
        m_window->ShowRaceOf(u"中山"_s, 11);
    }
    void TearDown() override
    {
        m_window.reset();
        ImportedDayTest::TearDown();
    }
    rfpro::CellModel& card() { return *m_window->Spread1V2->cellModel(); }
    QString tip(int col, int row)
    {
        return rfpro::RaceCardToolTip(card(), m_window->raceView().shown().race.code(), col, row);
    }
    // The line of a part in a tooltip's table: part and value cells.
    static bool hasPart(const QString& tip, const QString& part, const QString& value)
    {
        return tip.contains(u"<td>"_s + part + u"</td><td align=\"right\">&nbsp;<b>"_s + value + u"</b>"_s);
    }

    std::unique_ptr<rfpro::MAIN_FRM> m_window;
};

TEST_F(RaceCardToolTips, TotalAndBaseIndexShowTheBreakdownTheRealOddsTheGap)
{
    ASSERT_EQ(m_window->chosenRace().number, 11);
    ASSERT_EQ(card().text(rfpro::kUmabanCol, 2).toInt(), m_byRank[1]);
    const QString total = tip(16, 2);
    EXPECT_TRUE(hasPart(total, u"総合率"_s, card().text(16, 2))) << total.toStdString();
    EXPECT_TRUE(hasPart(total, u"基準指数"_s, card().text(11, 2))) << total.toStdString();
    EXPECT_TRUE(total.contains(u"RT順位"_s));
    EXPECT_EQ(tip(11, 2), total);
    // In plain words: no table or column names of the store.
    for (const QString internal : {u"TNIGE"_s, u"TSENKO"_s, u"S1_"_s, u"T_指数"_s, u"識別"_s, u"万指数no"_s})
        EXPECT_FALSE(total.contains(internal)) << internal.toStdString() << ": " << total.toStdString();
    EXPECT_TRUE(total.contains(u"逃げ"_s) && total.contains(u"騎手の成績表"_s)) << total.toStdString();

    const QString top = tip(18, 2);
    EXPECT_TRUE(top.contains(u"2.00"_s) && top.contains(u"妙味あり"_s)) << top.toStdString();
    EXPECT_TRUE(tip(18, 4).contains(u"未取得"_s));
    EXPECT_TRUE(tip(18, 11).contains(u"過剰人気"_s));

    // The name column's title says what a click on it does, either way round.
    EXPECT_TRUE(tip(rfpro::kNameCol, 1).contains(u"種牡馬名の表示に切り替わります"_s));
    rfpro::SwitchNameColumn(card());
    EXPECT_TRUE(tip(rfpro::kNameCol, 1).contains(u"馬名の表示に戻ります"_s));
    rfpro::SwitchNameColumn(card());

    // Other cells, the other titles and rows without a runner have none.
    EXPECT_TRUE(tip(5, 2).isEmpty());
    EXPECT_TRUE(tip(16, 1).isEmpty());
    EXPECT_TRUE(tip(16, 19).isEmpty());

    // Resting the mouse on the cell shows it.
    QWidget* viewport = m_window->Spread1V2->viewport();
    const QPoint at = m_window->Spread1V2->visualRect(card().cellIndex(16, 2)).center();
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &help);
    EXPECT_EQ(QToolTip::text(), total);
    QToolTip::hideText();
}

TEST_F(RaceCardToolTips, TheValueListComesLastInTheMenuAndShowsTheRaceClicked)
{
    const QList<QAction*> actions = m_window->menuBar()->actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.front()->objectName(), u"syuryo"_s);
    QAction* entry = m_window->findChild<QAction*>(u"myomi"_s);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), u"妙味馬一覧(&V)"_s);
    EXPECT_GT(actions.indexOf(entry), actions.indexOf(m_window->findChild<QAction*>(u"HELP"_s)));

    entry->trigger();
    auto* list = m_window->findChild<rfpro::ValueList_frm*>();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    ASSERT_EQ(list->shown().size(), 2u);

    m_window->ShowRaceOf(u"京都"_s, 3);
    ASSERT_EQ(m_window->chosenRace().venue, u"京都"_s);
    Q_EMIT list->raceChosen(u"中山"_s, 11);
    EXPECT_EQ(m_window->chosenRace().venue, u"中山"_s);
    EXPECT_EQ(m_window->chosenRace().number, 11);
    EXPECT_TRUE(m_window->OptRace[10]->isChecked());
    EXPECT_EQ(card().text(rfpro::kUmabanCol, 2).toInt(), m_byRank[1]);
    list->close();
}

} // namespace
