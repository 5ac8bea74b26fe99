// SPDX-License-Identifier: GPL-3.0-or-later
// The race card's tooltips and the menu entry "妙味馬一覧(&V)" on an imported sample day whose
// 中山 race 11 has real odds (storeRace11RealOdds).

#include "ui/forms/forms.h"
#include "ui/grid/gridview.h"
#include "ui/main/mainwindow.h"
#include "history/historystore.h"
#include "ui/main/raceview.h"
#include "ui/main/navigation.h"
#include "ui/main/payouts.h"
#include "ui/main/racecard.h"
#include "codes/codenames.h"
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

// Fixture that fills the store and opens the main window on 中山 race 11. Each test gets a fresh
// window, and the day's own data from the base class (m_byRank among it).
class RaceCardToolTips : public rfpro::test::ImportedDayTest
{
protected:
    // The day and race 11's odds are stored before the window exists. processEvents runs before
    // ShowRaceOf, so the window's first activation has already happened when the race is picked.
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
        // The window is destroyed before the base fixture's TearDown, so it is gone before the
        // imported day is cleaned up.
        m_window.reset();
        ImportedDayTest::TearDown();
    }
    rfpro::CellModel& card() { return *m_window->Spread1V2->cellModel(); }
    // Builds the tooltip straight from the card's cell model and the shown race's code, without
    // mouse events. Row 1 is the title row and rows 2 onward hold the runners.
    QString tip(int col, int row)
    {
        return rfpro::RaceCardToolTip(card(), m_window->raceView().shown().race.code(), col, row);
    }
    // The line of a part in a tooltip's table: part and value cells.
    static bool hasPart(const QString& tip, const QString& part, const QString& value)
    {
        // Matches the exact HTML of a table line, so a change to the tooltip's markup fails this
        // even when the words are right.
        return tip.contains(u"<td>"_s + part + u"</td><td align=\"right\">&nbsp;<b>"_s + value + u"</b>"_s);
    }

    std::unique_ptr<rfpro::MAIN_FRM> m_window;
};

TEST_F(RaceCardToolTips, TotalAndBaseIndexShowTheBreakdownTheRealOddsTheGap)
{
    // Both guards make the later cell coordinates meaningful: row 2 must hold the runner that
    // m_byRank[1] names.
    ASSERT_EQ(m_window->chosenRace().number, 11);
    ASSERT_EQ(card().text(rfpro::kUmabanCol, 2).toInt(), m_byRank[1]);
    const QString total = tip(16, 2);
    EXPECT_TRUE(hasPart(total, u"総合率"_s, card().text(16, 2))) << total.toStdString();
    EXPECT_TRUE(hasPart(total, u"基準指数"_s, card().text(11, 2))) << total.toStdString();
    EXPECT_TRUE(total.contains(u"RT順位"_s));
    EXPECT_EQ(tip(11, 2), total);
    // In plain words: no table or column names of the store.
    for (const QString& internal : {u"TNIGE"_s, u"TSENKO"_s, u"S1_"_s, u"T_指数"_s, u"識別"_s, u"万指数no"_s})
        EXPECT_FALSE(total.contains(internal)) << internal.toStdString() << ": " << total.toStdString();
    EXPECT_TRUE(total.contains(u"逃げ"_s) && total.contains(u"騎手の成績表"_s)) << total.toStdString();

    // Column 18 holds the real odds. Row 2 shows 2.00 with 妙味あり, row 4 has no real odds (未取得) and
    // row 11 is 過剰人気.
    const QString top = tip(18, 2);
    EXPECT_TRUE(top.contains(u"2.00"_s) && top.contains(u"妙味あり"_s)) << top.toStdString();
    EXPECT_TRUE(tip(18, 4).contains(u"未取得"_s));
    EXPECT_TRUE(tip(18, 11).contains(u"過剰人気"_s));

    // The name column's title says what a click on it does, either way round.
    EXPECT_TRUE(tip(rfpro::kNameCol, 1).contains(u"種牡馬名の表示に切り替わります"_s));
    // SwitchNameColumn toggles, so it is called a second time to leave the card on horse names
    // again.
    rfpro::SwitchNameColumn(card());
    EXPECT_TRUE(tip(rfpro::kNameCol, 1).contains(u"馬名の表示に戻ります"_s));
    rfpro::SwitchNameColumn(card());

    // The age cell, a code on the sex's colour, says it as people do.
    const QString age = tip(7, 2);
    EXPECT_TRUE(age.startsWith(u"牡"_s) || age.startsWith(u"牝"_s) || age.startsWith(u"せん"_s)) << age.toStdString();
    // The number read from the front of the age cell must appear in the tooltip; for example, a
    // cell starting with 4 needs a "4" somewhere.
    EXPECT_TRUE(age.contains(QString::number(int(rfpro::LeadingNumber(card().text(7, 2)))))) << age.toStdString();

    // Other cells, the other titles and rows without a runner have none.
    EXPECT_TRUE(tip(5, 2).isEmpty());
    EXPECT_TRUE(tip(16, 1).isEmpty());
    EXPECT_TRUE(tip(16, 19).isEmpty());

    // Resting the mouse on the cell shows it.
    QWidget* viewport = m_window->Spread1V2->viewport();
    // A real QEvent::ToolTip is sent at the cell's centre in viewport coordinates, so the view's
    // own handling must produce the same text. hideText keeps the shown tooltip from leaking into
    // the next test.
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
    // 妙味馬一覧 must come after the help menu while 終了 stays first.
    EXPECT_GT(actions.indexOf(entry), actions.indexOf(m_window->findChild<QAction*>(u"HELP"_s)));

    entry->trigger();
    auto* list = m_window->findChild<rfpro::ValueList_frm*>();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    // On this day the list shows exactly two entries.
    ASSERT_EQ(list->shown().size(), 2u);

    // The window is first moved to 京都 3, so the emitted raceChosen has to change both venue and
    // race. OptRace is zero-based: index 10 is race 11.
    m_window->ShowRaceOf(u"京都"_s, 3);
    ASSERT_EQ(m_window->chosenRace().venue, u"京都"_s);
    Q_EMIT list->raceChosen(u"中山"_s, 11);
    EXPECT_EQ(m_window->chosenRace().venue, u"中山"_s);
    EXPECT_EQ(m_window->chosenRace().number, 11);
    EXPECT_TRUE(m_window->OptRace[10]->isChecked());
    EXPECT_EQ(card().text(rfpro::kUmabanCol, 2).toInt(), m_byRank[1]);
    list->close();
}

// The payouts panel's tooltip shows what the history holds for the race on display: every
// combination of a triple dead heat (the panel's rows hold three of them), 同着, a type not sold.
TEST_F(RaceCardToolTips, ThePayoutsTooltipShowsEveryCombinationTheHistoryHolds)
{
    using namespace rfpro;
    // 2, 5 and 9 dead-heat for first.
    StoredResult heat;
    // A settled result for this day's 中山 11R, in which 2, 5 and 9 dead-heat for first.
    heat.ymd = u"20020105"_s;
    heat.basyo = u"中山"_s;
    heat.rno = 11;
    heat.state = RaceState::Settled;
    heat.winners = {2, 5, 9};
    heat.finish = {2, 5, 9};
    heat.scratched = std::vector<int>{};
    heat.paid(PayoutType::Win).paid = {{u"02"_s, 310}, {u"05"_s, 450}, {u"09"_s, 880}};
    heat.paid(PayoutType::Place).paid = {{u"02"_s, 110}, {u"05"_s, 150}, {u"09"_s, 230}};
    heat.paid(PayoutType::Bracket).notSold = true;
    heat.paid(PayoutType::Quinella).paid = {{u"0205"_s, 700}, {u"0209"_s, 1200}, {u"0509"_s, 1500}};
    heat.paid(PayoutType::Wide).paid = {{u"0205"_s, 200}, {u"0209"_s, 300}, {u"0509"_s, 400}};
    heat.paid(PayoutType::Trio).paid = {{u"020509"_s, 3300}};
    const int three[] = {2, 5, 9};
    for (int a : three) {
        for (int b : three) {
            if (b == a)
                continue;
            const int c = 2 + 5 + 9 - a - b;
            // Pads a horse number to two digits, e.g. 2 becomes "02", to build the combination
            // codes.
            const auto two = [](int h) { return QString::number(h).rightJustified(2, u'0'); };
            heat.paid(PayoutType::Exacta).paid.push_back({two(a) + two(b), 1000 + 10 * a + b});
            heat.paid(PayoutType::Trifecta).paid.push_back({two(a) + two(b) + two(c), 5000 + 100 * a + 10 * b + c});
        }
    }
    // The tooltip reads from the history, not from the panel's cells, so the result must be
    // recorded before it is asked.
    const auto history = HistoryStore::open();
    history->recordResults({heat});
    ASSERT_GE(m_window->raceView().shown().horses.size(), 8);
    // The runner count passed is the shown race's, asserted above to be at least eight.
    const auto PayoutsToolTip = [&](int col) {
        return rfpro::PayoutsToolTip(*history, m_window->chosenRace(), int(m_window->raceView().shown().horses.size()), col);
    };

    const QString trifecta = PayoutsToolTip(15);
    EXPECT_TRUE(trifecta.contains(u"<b>３連単　同着</b>"_s)) << trifecta.toStdString();
    // "-&gt;" is the HTML-escaped arrow of an ordered combination.
    for (const char16_t* line : {u"2-&gt;5-&gt;9", u"2-&gt;9-&gt;5", u"5-&gt;2-&gt;9", u"5-&gt;9-&gt;2", u"9-&gt;2-&gt;5",
                                 u"9-&gt;5-&gt;2"})
        EXPECT_TRUE(trifecta.contains(QString::fromUtf16(line))) << QString::fromUtf16(line).toStdString();
    EXPECT_TRUE(trifecta.contains(u"5,952円"_s)) << trifecta.toStdString();
    EXPECT_EQ(PayoutsToolTip(16), trifecta) << "either column of the type";
    EXPECT_TRUE(PayoutsToolTip(1).contains(u"<b>単勝　同着</b>"_s));
    EXPECT_TRUE(PayoutsToolTip(1).contains(u"1着同着（2・5・9）"_s));
    EXPECT_TRUE(PayoutsToolTip(11).contains(u"9-&gt;5"_s) && PayoutsToolTip(11).contains(u"同着"_s));
    EXPECT_TRUE(PayoutsToolTip(7).contains(u"5-9"_s) && PayoutsToolTip(7).contains(u"同着"_s));
    EXPECT_TRUE(PayoutsToolTip(5).contains(u"発売なし"_s));
    EXPECT_TRUE(PayoutsToolTip(13).contains(u"3,300円"_s));
    // Three places and three wides are what any race of eight or more pays.
    for (int col : {3, 9}) {
        EXPECT_FALSE(PayoutsToolTip(col).contains(u"同着"_s)) << col;
        EXPECT_TRUE(PayoutsToolTip(col).contains(u"9"_s)) << col;
    }

    // Resting the mouse on the panel shows it; a race the history has no result of says so.
    rfpro::GridView& panel = *m_window->Spread3V2;
    const QPoint at = panel.visualRect(panel.cellModel()->cellIndex(15, 3)).center();
    QHelpEvent help(QEvent::ToolTip, at, panel.viewport()->mapToGlobal(at));
    QApplication::sendEvent(panel.viewport(), &help);
    EXPECT_EQ(QToolTip::text(), trifecta);
    QToolTip::hideText();
    // Race 12 has no recorded result.
    m_window->ShowRaceOf(u"中山"_s, 12);
    EXPECT_TRUE(PayoutsToolTip(15).contains(u"成績・収支に払戻の記録がありません"_s));

    // What else a race can be.
    StoredResult other = heat;
    // The last place is put back and an eleventh horse added, giving four places in total.
    other.paid(PayoutType::Place).paid.pop_back();
    other.paid(PayoutType::Place).paid.push_back({u"09"_s, 230});
    other.paid(PayoutType::Place).paid.push_back({u"11"_s, 240});
    EXPECT_TRUE(rfpro::PayoutsToolTip(other, 3, 16).contains(u"複勝　同着"_s)) << "four places";
    EXPECT_TRUE(rfpro::PayoutsToolTip(heat, 3, 7).contains(u"複勝　同着"_s)) << "three places of seven runners";
    other.paid(PayoutType::Trio).problem = u"2002-01-05 中山 11R ３連複: 「1,060」"_s;
    // The stored problem text is shown after 未確定：.
    EXPECT_TRUE(rfpro::PayoutsToolTip(other, 13, 16).contains(u"未確定：2002-01-05 中山 11R ３連複: 「1,060」"_s));
    other.state = RaceState::Cancelled;
    EXPECT_TRUE(rfpro::PayoutsToolTip(other, 1, 16).contains(u"中止"_s));
    other.state = RaceState::NotRun;
    EXPECT_TRUE(rfpro::PayoutsToolTip(other, 1, 16).contains(u"未確定"_s));
    // Column 17 lies beyond the panel's sixteen columns and gives no tooltip.
    EXPECT_TRUE(rfpro::PayoutsToolTip(heat, 17, 16).isEmpty());
}

} // namespace
