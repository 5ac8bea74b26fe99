// SPDX-License-Identifier: GPL-3.0-or-later
// The window 成績・収支 over the three hand-made days: its tables follow the range, the grouping
// and the edited shape, and the day view lists a day's races with their hits.

#include "core/settings.h"
#include "history/historyfixture.h"
#include "ui/forms/desktop.h"
#include "ui/history/balancechart.h"
#include "ui/history/historywindow.h"
#include "ui/history/shapeeditor.h"
#include "ui/history/texttable.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using rfpro::test::HistoryTest;

namespace {

QStringList rowTexts(const rfpro::TextTableModel& model, int row)
{
    QStringList cells;
    for (int col = 0; col < model.columnCount(); ++col)
        cells << model.text(row, col);
    return cells;
}

// What a view shows in a row, through its sorting.
QString shownText(QTableView* view, int row, int col)
{
    return view->model()->index(row, col).data().toString();
}

class HistoryWindowTest : public HistoryTest
{
protected:
    void SetUp() override
    {
        HistoryTest::SetUp();
        threeDays();
        m_history.reset();
    }
};

TEST_F(HistoryWindowTest, FollowsTheRangeTheGroupingAndAnEditedShape)
{
    rfpro::frmSeiseki window;
    ASSERT_TRUE(window.Form_Load());
    QAbstractItemModelTester tester(&window.figures());
    EXPECT_EQ(window.DateFrom->date(), QDate(2002, 1, 5));
    EXPECT_EQ(window.DateTo->date(), QDate(2002, 1, 12));

    // By bet type, amounts with separators: the same figures as the command.
    ASSERT_EQ(window.figures().rowCount(), 5);
    EXPECT_EQ(rowTexts(window.figures(), 3),
              (QStringList{u"３連単"_s, u"3"_s, u"180"_s, u"18,000"_s, u"17,800"_s, u"-200"_s, u"1"_s, u"33.3"_s,
                           u"98.9"_s, u"2"_s, u"9,000"_s, u"1"_s, u"0"_s, u"0"_s}));
    // Five lines, and the marks of the day with a race still waiting for its result (京都 1R).
    EXPECT_EQ(window.Chart->seriesCount(), 6);
    EXPECT_DOUBLE_EQ(window.Chart->lastValue(4), 29580 - 37200);

    // Sorted by balance, highest first, the total stays last.
    window.FiguresTable->sortByColumn(5, Qt::DescendingOrder);
    EXPECT_EQ(shownText(window.FiguresTable, 0, 0), u"３連単"_s);
    EXPECT_EQ(shownText(window.FiguresTable, 3, 0), u"馬連"_s);
    EXPECT_EQ(shownText(window.FiguresTable, 4, 0), u"合計"_s);
    window.FiguresTable->sortByColumn(5, Qt::AscendingOrder);
    EXPECT_EQ(shownText(window.FiguresTable, 4, 0), u"合計"_s);

    window.GroupBy->setCurrentIndex(window.GroupBy->findData(u"day"_s));
    ASSERT_EQ(window.figures().rowCount(), 3);
    EXPECT_EQ(window.figures().text(1, 0), u"2002-01-12"_s);
    EXPECT_EQ(window.figures().headerData(0, Qt::Horizontal).toString(), u"日付"_s);

    window.DateFrom->setDate(QDate(2002, 1, 6));
    ASSERT_EQ(window.figures().rowCount(), 2);
    EXPECT_EQ(rowTexts(window.figures(), 0).mid(0, 5),
              (QStringList{u"2002-01-12"_s, u"1"_s, u"124"_s, u"12,400"_s, u"23,550"_s}));
    EXPECT_DOUBLE_EQ(window.Chart->lastValue(4), 23550 - 12400);
    window.DateFrom->setDate(QDate(2002, 1, 5));

    // The shape editor: quinella 2x5 only, beside the standard, and kept in the settings.
    window.Tabs->setCurrentIndex(2);
    window.findChild<QSpinBox*>(u"shapeSize_0_0"_s)->setValue(2);
    window.findChild<QSpinBox*>(u"shapeSize_0_1"_s)->setValue(5);
    for (int type = 1; type < 4; ++type)
        window.findChild<QCheckBox*>(u"shapeBuy_"_s + QString::number(type))->setChecked(false);
    const rfpro::TextTableModel& compare = window.comparison();
    ASSERT_EQ(compare.rowCount(), 10);
    EXPECT_EQ(rowTexts(compare, 0).mid(0, 8),
              (QStringList{u"馬連"_s, u"標準"_s, u"4×7"_s, u"3"_s, u"54"_s, u"5,400"_s, u"2,480"_s, u"-2,920"_s}));
    EXPECT_EQ(rowTexts(compare, 1).mid(0, 8),
              (QStringList{u"馬連"_s, u"変更後"_s, u"2×5"_s, u"3"_s, u"21"_s, u"2,100"_s, u"1,230"_s, u"-870"_s}));
    EXPECT_EQ(compare.text(7, 2), u"買わない"_s);
    EXPECT_EQ(compare.text(6, 2), u"4×4×7（最終4R）"_s);
    EXPECT_EQ(compare.text(9, 5), u"2,100"_s);
    EXPECT_EQ(rfpro::ReadSetting(u"History"_s, u"Shape"_s, {}),
              u"quinella=2x5,trio=none,exacta=none,trifecta=none,debut=no"_s);
    window.findChild<QCheckBox*>(u"shapeDebut"_s)->setChecked(true);
    EXPECT_EQ(compare.text(1, 6), u"1,530"_s); // the debut race's 1-2 pays 300

    // A new window starts from the saved shape.
    rfpro::frmSeiseki again;
    ASSERT_TRUE(again.Form_Load());
    EXPECT_EQ(again.Shapes->shape().bets[rfpro::Quinella].sizes, (std::array<int, 3>{2, 5, 0}));
    EXPECT_TRUE(again.Shapes->shape().debut);
}

TEST_F(HistoryWindowTest, TheDayViewListsTheRacesWithTheirHits)
{
    rfpro::frmSeiseki window;
    ASSERT_TRUE(window.Form_Load());
    window.resize(1120, 720);
    ASSERT_EQ(window.days().rowCount(), 3);
    EXPECT_EQ(rowTexts(window.days(), 1).mid(0, 4), (QStringList{u"2002/01/06"_s, u"中山"_s, u"1"_s, u"1"_s}));
    // The last day is shown first.
    ASSERT_EQ(window.races().rowCount(), 2);
    EXPECT_EQ(window.races().text(0, 3), u"未確定"_s);
    EXPECT_EQ(window.races().text(1, 6), u"450"_s);
    EXPECT_TRUE(window.races().data(window.races().index(1, 5), Qt::BackgroundRole).isValid());
    const QString detail = window.RaceDetail->toPlainText();
    EXPECT_TRUE(detail.contains(u"未確定"_s)) << detail.toStdString();

    window.RacesTable->setCurrentIndex(window.races().index(1, 0));
    const QString race = window.RaceDetail->toPlainText();
    EXPECT_TRUE(race.contains(u"着順：3・4同着-7"_s)) << race.toStdString();
    // No real win odds of the race: who did not start is not known.
    EXPECT_TRUE(race.contains(u"返還不明"_s)) << race.toStdString();
    EXPECT_TRUE(race.contains(u"★3→4→7 9,000円"_s)) << race.toStdString();
    EXPECT_TRUE(race.contains(u"２着 1, 2, 3, 4, 5, 6, 7"_s)) << race.toStdString();
    EXPECT_TRUE(race.contains(u"ウマ1"_s));

    window.DaysTable->setCurrentIndex(window.days().index(0, 0));
    ASSERT_EQ(window.races().rowCount(), 2);
    EXPECT_EQ(window.races().text(1, 1), u"2"_s);

    window.Tabs->setCurrentIndex(3);
    window.show();
    QApplication::processEvents();
    if (const QByteArray shots = qgetenv("RFPRO_SCREENSHOTS"); !shots.isEmpty())
        window.grab().save(QString::fromLocal8Bit(shots) + u"/history-days.png"_s);
}

TEST_F(HistoryWindowTest, AnUnreadablePayoutIsNotedAndAnEmptyHistorySaysSo)
{
    history().database().execute(u"UPDATE H_payouts SET combination = '3x' WHERE ymd = '20020112' AND type = ?"_s,
                                 {int(rfpro::PayoutType::Quinella)});
    // What a database tool writes is not seen until something works the day out again.
    history().database().execute(u"DELETE FROM H_summary WHERE ymd = '20020112'"_s);
    m_history.reset();
    rfpro::frmSeiseki window;
    ASSERT_TRUE(window.Form_Load());
    EXPECT_TRUE(window.Notes->text().contains(u"集計に入れていない券種が 1 件"_s)) << window.Notes->text().toStdString();
    EXPECT_TRUE(window.Notes->toolTip().contains(u"2002-01-12 京都 2R 馬連"_s));
    EXPECT_EQ(window.figures().text(0, 1), u"2"_s); // quinella: 中山 1R and 2R only

    QFile::remove(rfpro::gAppPath + QString::fromUtf16(rfpro::kHistoryFile));
    rfpro::frmSeiseki empty;
    ASSERT_TRUE(empty.Form_Load());
    EXPECT_TRUE(empty.Notes->text().contains(u"まだ記録がありません"_s));
    EXPECT_EQ(empty.figures().rowCount(), 1);
    EXPECT_EQ(empty.days().rowCount(), 0);
}

TEST_F(HistoryWindowTest, AScreenshotOfTheFigures)
{
    rfpro::frmSeiseki window;
    ASSERT_TRUE(window.Form_Load());
    window.resize(1120, 720);
    window.show();
    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.width(), window.width());
    // The figures of every bet type and the total are in view, each cell whole: nothing to scroll.
    QTableView* table = window.FiguresTable;
    ASSERT_TRUE(table->isVisible());
    ASSERT_EQ(table->model()->rowCount(), 5);
    const QRect inView = table->viewport()->rect();
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        for (int col = 0; col < table->model()->columnCount(); ++col) {
            const QModelIndex index = table->model()->index(row, col);
            EXPECT_FALSE(index.data().toString().isEmpty()) << row << "," << col;
            if (!table->isColumnHidden(col))
                EXPECT_TRUE(inView.contains(table->visualRect(index))) << "cell " << row << "," << col << " out of view";
        }
    }
    EXPECT_EQ(shownText(table, 4, 0), u"合計"_s);
    // The balance chart beside it draws its lines: its part of the picture is more than a
    // background and a frame.
    ASSERT_TRUE(window.Chart->isVisible());
    const QRect chart(window.Chart->mapTo(&window, QPoint(0, 0)), window.Chart->size());
    QSet<QRgb> colours;
    for (int y = chart.top(); y <= chart.bottom(); y += 2) {
        for (int x = chart.left(); x <= chart.right(); x += 2)
            colours.insert(shot.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 20) << "the chart shows " << colours.size() << " colours";
    // RFPRO_SCREENSHOTS=folder keeps a picture of every tab to look at.
    if (const QByteArray shots = qgetenv("RFPRO_SCREENSHOTS"); !shots.isEmpty()) {
        shot.save(QString::fromLocal8Bit(shots) + u"/history-figures.png"_s);
        for (int tab : {1, 2}) {
            window.Tabs->setCurrentIndex(tab);
            QApplication::processEvents();
            window.grab().save(QString::fromLocal8Bit(shots) + u"/history-tab"_s + QString::number(tab) + u".png"_s);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    rfpro::InstallFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
