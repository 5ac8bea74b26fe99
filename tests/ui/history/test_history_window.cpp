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

#include "history/historyreport.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <cmath>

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

// Every text the chart shows: title, legend, axis labels.
QStringList chartTexts(rfpro::BalanceChart* chart)
{
    QStringList texts;
    for (QGraphicsItem* item : chart->scene()->items()) {
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            texts << text->toPlainText();
        else if (auto* simple = dynamic_cast<QGraphicsSimpleTextItem*>(item); simple && simple->isVisible())
            texts << simple->text();
    }
    return texts;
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
    // Return in a size is the number typed, not 標準に戻す.
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    QTest::keyClick(window.findChild<QSpinBox*>(u"shapeSize_0_1"_s), Qt::Key_Return);
    EXPECT_EQ(window.Shapes->shape().bets[rfpro::Quinella].sizes, (std::array<int, 3>{2, 5, 0}));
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
    // An empty chart: no lines, no axes, no date (today's least of all) and no amount.
    empty.show();
    QApplication::processEvents();
    EXPECT_EQ(empty.Chart->seriesCount(), 0);
    EXPECT_TRUE(empty.Chart->chart()->axes().isEmpty());
    const QStringList texts = chartTexts(empty.Chart);
    EXPECT_TRUE(texts.contains(u"累積収支（円）"_s));
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QRegularExpression(u"\\d"_s))) << text.toStdString();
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
            if (!table->isColumnHidden(col)) {
                EXPECT_TRUE(inView.contains(table->visualRect(index))) << "cell " << row << "," << col << " out of view";
            }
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


// A click in a date field selects the year, month or day under it, the digits typed replace it,
// and the date counts when Return takes it, not digit by digit on the way.
TEST_F(HistoryWindowTest, TypingADateTakesTheDigitsTyped)
{
    struct Case
    {
        const char* what;
        bool end;              // the end of the range, else its start
        const char16_t* before; // the text before the part clicked
        const char16_t* typed;
        QDate date;
    };
    const Case cases[] = {
        {"the start's day", false, u"2002/01/", u"06", QDate(2002, 1, 6)},
        {"the end's day, one digit a time", true, u"2002/01/", u"6", QDate(2002, 1, 6)},
        {"the end's month", true, u"2002/", u"02", QDate(2002, 2, 12)},
        {"the start's year", false, u"", u"2001", QDate(2001, 1, 5)},
        {"the end's day clicked between its digits", true, u"2002/01/1", u"12", QDate(2002, 1, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rfpro::frmSeiseki window;
        ASSERT_TRUE(window.Form_Load());
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        QDateEdit* edit = c.end ? window.DateTo : window.DateFrom;
        const QDate before = edit->date();
        auto* line = edit->findChild<QLineEdit*>();
        ASSERT_TRUE(line);
        const QPoint at(line->contentsMargins().left() + 3 + line->fontMetrics().horizontalAdvance(QString::fromUtf16(c.before)),
                        line->height() / 2);
        QTest::mouseClick(line, Qt::LeftButton, {}, at);
        QApplication::processEvents();
        QTest::keyClicks(line, QString::fromUtf16(c.typed));
        EXPECT_EQ(edit->date(), before) << "taken half typed";
        QTest::keyClick(line, Qt::Key_Return);
        EXPECT_EQ(edit->date(), c.date) << line->text().toStdString();
        // Return took the date; it pressed no button (全期間 would put the whole range back).
        const QDate other = c.end ? window.DateFrom->date() : window.DateTo->date();
        EXPECT_EQ(other, c.end ? QDate(2002, 1, 5) : QDate(2002, 1, 12));
    }
}

TEST_F(HistoryWindowTest, AStartAfterTheEndIsRefusedAsTheCommandRefusesIt)
{
    rfpro::frmSeiseki window;
    ASSERT_TRUE(window.Form_Load());
    window.DateFrom->setDate(QDate(2002, 1, 6));
    ASSERT_EQ(window.figures().rowCount(), 5);
    window.DateTo->setDate(QDate(2002, 1, 5));
    // The command's words, and nothing shown for a range that is not one.
    EXPECT_EQ(window.Notes->text(), rfpro::CheckDateRange(u"20020106"_s, u"20020105"_s));
    EXPECT_TRUE(window.Notes->text().contains(u"開始日（--from）が終了日（--to）より後です"_s));
    EXPECT_EQ(window.figures().rowCount(), 0);
    EXPECT_EQ(window.ranks().rowCount(), 0);
    EXPECT_EQ(window.comparison().rowCount(), 0);
    EXPECT_EQ(window.days().rowCount(), 0);
    EXPECT_EQ(window.Chart->seriesCount(), 0);
    EXPECT_FALSE(window.FiguresCount->isVisibleTo(&window));

    // Nor is it kept for the next time.
    window.reject();
    EXPECT_EQ(rfpro::ReadSetting(u"History"_s, u"To"_s, u"none"_s), u"none"_s);

    window.DateTo->setDate(QDate(2002, 1, 12));
    EXPECT_EQ(window.Notes->text(), QString());
    EXPECT_EQ(window.figures().rowCount(), 5);
    EXPECT_EQ(window.days().rowCount(), 2);
}

// The grouping and the range are the user's until he changes them; a range up to the last day
// takes in the days recorded later.
TEST_F(HistoryWindowTest, TheGroupingAndTheRangeAreKeptForTheNextTime)
{
    {
        rfpro::frmSeiseki window;
        ASSERT_TRUE(window.Form_Load());
        window.GroupBy->setCurrentIndex(window.GroupBy->findData(u"month"_s));
        window.DateFrom->setDate(QDate(2002, 1, 6));
        window.reject(); // Esc or the close button
    }
    {
        rfpro::frmSeiseki window;
        ASSERT_TRUE(window.Form_Load());
        EXPECT_EQ(window.GroupBy->currentData().toString(), u"month"_s);
        EXPECT_EQ(window.figures().headerData(0, Qt::Horizontal).toString(), u"月"_s);
        EXPECT_EQ(window.DateFrom->date(), QDate(2002, 1, 6));
        EXPECT_EQ(window.DateTo->date(), QDate(2002, 1, 12));
    }
    recordDay({{u"20020119"_s, u"中山"_s, u"06"_s, 1}});
    m_history.reset();
    {
        rfpro::frmSeiseki window;
        ASSERT_TRUE(window.Form_Load());
        EXPECT_EQ(window.DateFrom->date(), QDate(2002, 1, 6));
        EXPECT_EQ(window.DateTo->date(), QDate(2002, 1, 19));
        window.DateTo->setDate(QDate(2002, 1, 12));
        window.reject();
    }
    recordDay({{u"20020120"_s, u"中山"_s, u"06"_s, 1}});
    m_history.reset();
    rfpro::frmSeiseki window;
    ASSERT_TRUE(window.Form_Load());
    EXPECT_EQ(window.DateTo->date(), QDate(2002, 1, 12)); // an end chosen before the last day stays
}

// 集計 counts the races bought, ランキング成績 every settled race with a ranking: where the two
// differ (the debut race of 01-06 is ranked but not bought), each says what it counts.
TEST_F(HistoryWindowTest, TheTabsSayWhatTheyCountWhenTheirRaceCountsDiffer)
{
    rfpro::frmSeiseki window;
    ASSERT_TRUE(window.Form_Load());
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.figures().text(4, 1), u"3"_s);
    EXPECT_EQ(window.ranks().text(0, 1), u"4"_s);
    EXPECT_TRUE(window.FiguresCount->isVisible());
    EXPECT_TRUE(window.FiguresCount->text().contains(u"買い目を買って払戻の確定したレース"_s));
    EXPECT_TRUE(window.FiguresCount->text().contains(u"（合計 3）"_s)) << window.FiguresCount->text().toStdString();
    EXPECT_TRUE(window.RanksCount->text().contains(u"（全体 4）"_s)) << window.RanksCount->text().toStdString();
    EXPECT_FALSE(window.RanksCount->isHidden()); // on its tab, which is not the one shown
    // The column says it always.
    EXPECT_TRUE(window.figures().headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString().contains(u"買い目を買って"_s));
    EXPECT_TRUE(window.ranks().headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString().contains(u"買い目のないレース"_s));

    window.DateFrom->setDate(QDate(2002, 1, 12));
    EXPECT_EQ(window.figures().text(4, 1), window.ranks().text(0, 1));
    EXPECT_FALSE(window.FiguresCount->isVisible());
    EXPECT_TRUE(window.RanksCount->isHidden());
}

// Venues as the main window showed them, classes as people write them, everywhere in the window.
TEST_F(HistoryWindowTest, VenuesStandInTheMainWindowsOrderAndClassesAsPeopleWriteThem)
{
    recordDay({{u"20020119"_s, u"小倉"_s, u"10"_s, 1, u"00004"_s, 1, u"10:00"_s},
               {u"20020119"_s, u"京都"_s, u"08"_s, 1, u"16000"_s, 1, u"10:05"_s}});
    m_history.reset();
    rfpro::frmSeiseki window;
    ASSERT_TRUE(window.Form_Load());
    window.DateFrom->setDate(QDate(2002, 1, 19));
    ASSERT_EQ(window.days().rowCount(), 1);
    EXPECT_EQ(window.days().text(0, 1), u"小倉・京都"_s);
    ASSERT_EQ(window.races().rowCount(), 2);
    EXPECT_EQ(window.races().text(0, 0), u"小倉"_s);
    EXPECT_TRUE(window.RaceDetail->toPlainText().contains(u"オープン"_s)) << window.RaceDetail->toPlainText().toStdString();
    window.RacesTable->setCurrentIndex(window.races().index(1, 0));
    EXPECT_TRUE(window.RaceDetail->toPlainText().contains(u"１６００万下"_s));

    window.GroupBy->setCurrentIndex(window.GroupBy->findData(u"venue"_s));
    EXPECT_EQ(window.figures().text(0, 0), u"小倉"_s);
    EXPECT_EQ(window.figures().text(1, 0), u"京都"_s);
    window.GroupBy->setCurrentIndex(window.GroupBy->findData(u"class"_s));
    EXPECT_EQ(window.figures().text(0, 0), u"１６００万下"_s);
    EXPECT_EQ(window.figures().text(1, 0), u"オープン"_s);
}

TEST(RacingRuns, JoinTheDaysOfAMeetingAndLeaveTheWeeksBetweenOpen)
{
    struct Case
    {
        const char* what;
        std::vector<const char16_t*> days;
        std::vector<std::pair<std::size_t, std::size_t>> runs;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"one day", {u"20020105"}, {{0, 0}}},
        {"two weekends", {u"20020105", u"20020106", u"20020112", u"20020113"}, {{0, 1}, {2, 3}}},
        {"a holiday Monday", {u"20020112", u"20020113", u"20020114"}, {{0, 2}}},
        {"Saturday and Monday", {u"20020112", u"20020114"}, {{0, 1}}},
        {"Sundays only", {u"20020106", u"20020113", u"20020120"}, {{0, 0}, {1, 1}, {2, 2}}},
        {"over the new year", {u"20011229", u"20011230", u"20020105"}, {{0, 1}, {2, 2}}},
        {"weeks skipped", {u"20020105", u"20020106", u"20020202"}, {{0, 1}, {2, 2}}},
    };
    for (const Case& c : cases) {
        std::vector<rfpro::BalancePoint> points;
        for (const char16_t* day : c.days)
            points.push_back({QString::fromUtf16(day), {}, false});
        EXPECT_EQ(rfpro::RacingRuns(points), c.runs) << c.what;
    }
}

// How far apart two colours stay for readers without one kind of cone (Machado, Oliveira and
// Fernandes 2009, full severity): the distance in CIELAB of the colours as those readers see them.
double distanceAsSeen(const QColor& a, const QColor& b, const double (&m)[3][3])
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const auto lab = [&](const QColor& colour) {
        const double rgb[3] = {linear(colour.redF()), linear(colour.greenF()), linear(colour.blueF())};
        double seen[3];
        for (int i = 0; i < 3; ++i)
            seen[i] = std::clamp(m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2], 0.0, 1.0);
        const double x = (0.4124 * seen[0] + 0.3576 * seen[1] + 0.1805 * seen[2]) / 0.95047;
        const double y = 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
        const double z = (0.0193 * seen[0] + 0.1192 * seen[1] + 0.9505 * seen[2]) / 1.08883;
        const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
        return std::array<double, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    const auto p = lab(a);
    const auto q = lab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

TEST(BalanceChartColours, StayApartForColourBlindReaders)
{
    static const double protanopia[3][3] = {
        {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
    static const double deuteranopia[3][3] = {
        {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
    static const double tritanopia[3][3] = {
        {1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}};
    const struct
    {
        const char* who;
        const double (&matrix)[3][3];
    } readers[] = {{"protanopia", protanopia}, {"deuteranopia", deuteranopia}, {"tritanopia", tritanopia}};
    for (const auto& reader : readers) {
        for (int a = 0; a <= rfpro::kBetTypes; ++a) {
            for (int b = a + 1; b <= rfpro::kBetTypes; ++b) {
                // The formations grid's pink, yellow and orange were 5 to 6 apart for red-green readers.
                EXPECT_GT(distanceAsSeen(rfpro::BalanceChart::seriesColour(a), rfpro::BalanceChart::seriesColour(b),
                                         reader.matrix),
                          12.0)
                    << reader.who << ": series " << a << " and " << b;
            }
        }
    }
}

// Points per racing day, a line only within a meeting, amounts with their separators.
TEST(BalanceChart, JoinsTheDaysOfAMeetingAndGroupsItsDigits)
{
    rfpro::BalanceChart chart;
    chart.resize(900, 400);
    chart.show();
    std::vector<rfpro::BalancePoint> points;
    const std::pair<const char16_t*, qint64> days[] = {
        {u"20020105", -159390}, {u"20020106", -315700}, {u"20020112", -253400}, {u"20020113", -404330}};
    for (const auto& [day, total] : days)
        points.push_back({QString::fromUtf16(day), {total / 4, total / 4, total / 4, total / 4, total}, false});
    chart.setPoints(points);
    QTest::qWait(50);
    EXPECT_EQ(chart.seriesCount(), 5);
    EXPECT_DOUBLE_EQ(chart.lastValue(4), -404330);
    // 01-05 with 01-06 and 01-12 with 01-13; nothing across the week between.
    for (int series = 0; series <= rfpro::kBetTypes; ++series)
        EXPECT_EQ(chart.segmentCount(series), 2) << series;
    const QStringList texts = chartTexts(&chart);
    for (const char16_t* day : {u"2002/01/05", u"2002/01/12", u"2002/01/13"})
        EXPECT_TRUE(texts.contains(QString::fromUtf16(day))) << texts.join(u'|').toStdString();
    int grouped = 0;
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains(QRegularExpression(u"^-?\\d{4,}$"_s))) << "no separator: " << text.toStdString();
        grouped += text.contains(QRegularExpression(u"^-?\\d{1,3}(,\\d{3})+$"_s)) ? 1 : 0;
    }
    EXPECT_GE(grouped, 3) << texts.join(u'|').toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    rfpro::InstallFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
