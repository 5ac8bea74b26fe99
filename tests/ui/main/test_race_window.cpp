// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a fixture day: navigation, the race header and card, the payouts, the
// formations and the command-line view of a race.

#include "core/appstate.h"
#include "ui/forms/forms.h"
#include "db/store.h"
#include "fixtureday.h"
#include "ui/custom/custamwindow.h"
#include "ui/detail/detailwindow.h"
#include "rating/custom.h"
#include "support/appfolder.h"
#include "support/recordingsink.h"
#include "ui/grid/gridview.h"
#include "ui/grid/cellformat.h"
#include "ui/main/mainwindow.h"
#include "ui/main/navigation.h"
#include "ui/main/raceoutcome.h"
#include "history/historystore.h"
#include "history/results.h"
#include "ui/main/racecard.h"
#include "ui/main/raceview.h"
#include "ui/main/showcommand.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using rfpro::CellModel;
using rfpro::ColorRef;
using rfpro::RGB;

namespace {

constexpr ColorRef kNeutral = RGB(238, 238, 238);
constexpr ColorRef kCyan = RGB(0, 255, 255);
constexpr ColorRef kGreen = RGB(128, 255, 128);
constexpr ColorRef kPaleYellow = RGB(255, 255, 128);
constexpr ColorRef kRed = RGB(255, 0, 0);
constexpr ColorRef kMagenta = RGB(255, 0, 255);

// The contrast ratio of two colours as the accessibility guidelines define it: relative
// luminances of the linearised sRGB channels, (lighter + 0.05) / (darker + 0.05).
double ContrastRatio(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            v /= 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(FormatNumber, Patterns)
{
    const struct
    {
        double value;
        const char16_t* pattern;
        const char16_t* text;
    } cases[] = {
        {0, u"#", u""},          {-5, u"#", u"-5"},          {0.4, u"#", u""},
        {55, u"#0.0", u"55.0"},  {0, u"0.0", u"0.0"},        {2.25, u"0.0", u"2.3"},
        {3, u"##", u"3"},        {0, u"##", u""},            {1230, u"######", u"1230"},
        {12340, u"###,###,###", u"12,340"}, {123456789, u"###,###,###", u"123,456,789"},
        {4530.0 / 2010, u"####0.0", u"2.3"}, {0.04, u"####0.0", u"0.0"}, {7, u"#0", u"7"},
        {7, u"000", u"007"},     {5.25, u"00.0", u"05.3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rfpro::FormatNumber(c.value, c.pattern), QString::fromUtf16(c.text))
            << c.value << " " << QString::fromUtf16(c.pattern).toStdString();
    }
    // Only ASCII spaces are trimmed: the ideographic space that stands for a Null stays.
    EXPECT_EQ(rfpro::TrimSpaces(u"  武豊 "_s), u"武豊"_s);
    EXPECT_EQ(rfpro::TrimSpaces(u"\u3000"_s), u"\u3000"_s);
}

// Answers the customisation window from inside its modal loop; fails the test for any other
// modal window, and closes it so that the test never hangs. Checks still pending when the
// driver goes are dropped with it.
class ModalDriver
{
public:
    void expect(std::function<void(rfpro::frmCustam&)> steps)
    {
        QTimer::singleShot(0, &m_context, [steps = std::move(steps), this] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* window = qobject_cast<rfpro::frmCustam*>(modal);
            ++opened;
            if (!window) {
                ADD_FAILURE() << "no customisation window";
                if (modal)
                    modal->close();
                return;
            }
            steps(*window);
        });
    }
    // Arms a check that no modal window opens during the next events.
    void expectNone()
    {
        QTimer::singleShot(0, &m_context, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++opened;
                modal->close();
            }
        });
    }
    int opened = 0;

private:
    QObject m_context;
};

// The catalogue of the menu command "出馬表読込(&S)": runs what the test gives and closes.
class CatalogueHost final : public rfpro::MainWindowHost
{
public:
    void showCatalogue(QWidget*) override
    {
        if (import)
            import();
    }
    void showPrintPreview(const rfpro::ChosenRace&, QWidget*) override {}
    std::function<void()> import;
};

class RaceWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rfpro::test::SupplyFixtureDay(m_folder, QStringLiteral(RFPRO_SUPPLIED_DB)));
        rfpro::gTwipsPerPixelX = 15;
        m_window = std::make_unique<rfpro::MAIN_FRM>();
        m_window->setHost(&m_host);
        ASSERT_TRUE(rfpro::ShowForm(m_window.get()));
        QApplication::processEvents(); // the first activation loads the day
        ASSERT_FALSE(rfpro::gNeedReload);
    }
    void TearDown() override
    {
        m_window.reset();
        rfpro::gDb.reset();
    }

    rfpro::MAIN_FRM& window() { return *m_window; }
    CellModel& card() { return *m_window->Spread1V2->cellModel(); }
    CellModel& payouts() { return *m_window->Spread3V2->cellModel(); }
    CellModel& selections() { return *m_window->vaSpread1->cellModel(); }

    // The menu command "出馬表読込(&S)" with a catalogue that runs `import` and closes.
    void openCatalogue(std::function<void()> import)
    {
        m_host.import = std::move(import);
        m_window->findChild<QAction*>(u"syutuba"_s)->trigger();
    }
    void clickVenue(int index) { QTest::mouseClick(m_window->OptKaisai[std::size_t(index)], Qt::LeftButton); }
    void clickRace(int rno) { QTest::mouseClick(m_window->OptRace[std::size_t(rno - 1)], Qt::LeftButton); }
    void clickCard(int col, int row)
    {
        rfpro::GridView* view = m_window->Spread1V2;
        const QRect cell = view->visualRect(card().cellIndex(col, row));
        ASSERT_TRUE(view->viewport()->rect().contains(cell.center())) << "cell " << col << "," << row;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
    void mark(int kind, const QString& code, int level)
    {
        rfpro::SaveMyData(kind, code, u"mark"_s, level, rfpro::DefaultPoints(level));
    }
    // Columns 2 to 18 of a card row, as the grid shows them.
    QString cardRow(int row)
    {
        QStringList cells;
        for (int col = 2; col <= 18; ++col)
            cells << card().data(card().cellIndex(col, row)).toString();
        return cells.join(u'|');
    }
    int umabanAt(int row) { return card().text(2, row).toInt(); }
    const rfpro::ChosenRace& chosen() { return m_window->chosenRace(); }
    const rfpro::RaceSelection& shown() { return m_window->raceView().shown(); }

    rfpro::test::AppFolder m_folder;
    rfpro::test::RecordingSink m_sink;
    CatalogueHost m_host;
    ModalDriver m_modal;
    std::unique_ptr<rfpro::MAIN_FRM> m_window;
};

TEST_F(RaceWindowTest, NavigationShowsTheDayVenuesAndRacesColouredByPattern)
{
    EXPECT_EQ(window().Lblkaisaibi->text(), u"開催日：2002年01月05日"_s);
    EXPECT_EQ(window().OptKaisai[0]->text(), u"中山"_s);
    EXPECT_EQ(window().OptKaisai[1]->text(), u"京都"_s);
    EXPECT_TRUE(window().OptKaisai[1]->isVisible());
    EXPECT_FALSE(window().OptKaisai[2]->isVisible());
    EXPECT_TRUE(window().OptKaisai[0]->isChecked());
    const rfpro::MeetingDay& day = window().day();
    EXPECT_EQ(day.date, rfpro::test::kDay);
    ASSERT_EQ(day.venues.size(), 2u);
    EXPECT_EQ(day.venues[1].name, u"京都"_s);
    EXPECT_EQ(day.venues[1].kai, u"10215"_s);
    EXPECT_EQ(day.venues[1].prefix, rfpro::test::kKyotoPrefix);
    EXPECT_EQ(chosen().venue, u"中山"_s);
    EXPECT_EQ(chosen().prefix, rfpro::test::kNakayamaPrefix);
    EXPECT_EQ(chosen().number, 0);

    // Patterns 1, 2, 3, 4, 5, Null, 0, 1, 3, 4, 4, 1: blue, dark yellow and magenta, black.
    const ColorRef blue = RGB(0, 0, 255);
    const ColorRef black = RGB(0, 0, 0);
    const ColorRef yellow = RGB(110, 92, 0);
    const ColorRef magenta = RGB(160, 0, 160);
    const ColorRef expected[12] = {blue,  yellow, yellow, magenta, magenta, black,
                                   black, blue,   yellow, magenta, magenta, blue};
    for (int k = 0; k < 12; ++k) {
        const QRadioButton* button = window().OptRace[std::size_t(k)];
        EXPECT_TRUE(button->isEnabled()) << k;
        EXPECT_FALSE(button->isChecked()) << k;
        const QColor text = button->palette().color(QPalette::WindowText);
        EXPECT_EQ(rfpro::FromQColor(text), expected[k]) << "race " << k + 1;
        // Readable on what the number stands on, and told apart from a disabled race's grey.
        const QColor ground = button->palette().color(QPalette::Window);
        EXPECT_GE(ContrastRatio(text, ground), 4.5) << "race " << k + 1;
        EXPECT_GE(ContrastRatio(text, button->palette().color(QPalette::Disabled, QPalette::WindowText)), 1.5)
            << "race " << k + 1;
        // The tooltip says what the colour means.
        EXPECT_TRUE(button->toolTip().contains(u"パターン"_s)) << "race " << k + 1;
    }
    EXPECT_TRUE(window().OptRace[0]->toolTip().startsWith(u"1R: パターン1"_s)) << window().OptRace[0]->toolTip().toStdString();
    EXPECT_TRUE(window().Label1[2]->toolTip().contains(u"パターン4"_s));
    // The colours keep their families: yellow stays a yellow, magenta a magenta.
    EXPECT_NEAR(rfpro::ToQColor(yellow).hslHue(), QColor(255, 255, 128).hslHue(), 12);
    EXPECT_EQ(rfpro::ToQColor(magenta).hslHue(), QColor(255, 0, 255).hslHue());

    clickVenue(1);
    EXPECT_EQ(chosen().venue, u"京都"_s);
    EXPECT_EQ(chosen().prefix, rfpro::test::kKyotoPrefix);
    EXPECT_TRUE(window().OptRace[10]->isEnabled());
    EXPECT_FALSE(window().OptRace[11]->isEnabled()); // 京都 has races 1 to 11
    EXPECT_EQ(window().OptRace[11]->palette().color(QPalette::Disabled, QPalette::WindowText),
              QApplication::palette(window().OptRace[11]).color(QPalette::Disabled, QPalette::WindowText));

    // The venue clicked again deselects the race and blanks the header.
    clickRace(3);
    EXPECT_EQ(chosen().number, 3);
    EXPECT_EQ(shown().race.code(), rfpro::test::kKyotoPrefix + u"03"_s);
    EXPECT_FALSE(window().Label1[0]->text().isEmpty());
    clickVenue(1);
    EXPECT_EQ(chosen().number, 0);
    for (const QRadioButton* button : window().OptRace)
        EXPECT_FALSE(button->isChecked());
    for (const QLabel* label : window().Label1)
        EXPECT_TRUE(label->text().isEmpty());
}

TEST_F(RaceWindowTest, AVenueChangeClearsTheRaceUntilARaceOfTheNewVenueIsChosen)
{
    clickRace(11); // 中山 11R: 18 runners, payouts, formations
    ASSERT_EQ(shown().shownRunners, 18);
    ASSERT_FALSE(payouts().text(2, 2).isEmpty());
    ASSERT_FALSE(selections().text(1, 2).isEmpty());
    ASSERT_NE(window().Label4->text(), u"発　走"_s);

    clickVenue(1); // 京都
    for (int row = 2; row <= 19; ++row) {
        EXPECT_TRUE(cardRow(row).remove(u'|').isEmpty()) << "row " << row;
        EXPECT_TRUE(card().isLocked(1, row)) << "detail button of row " << row;
    }
    EXPECT_EQ(shown().shownRunners, 0);
    EXPECT_TRUE(shown().horses.isEmpty());
    for (int row = 2; row <= 8; ++row) {
        for (int col = 1; col <= 16; ++col)
            EXPECT_TRUE(payouts().text(col, row).isEmpty()) << col << "," << row;
    }
    for (int row = 1; row <= 16; ++row) {
        if ((row - 1) % 4 != 0) {
            EXPECT_TRUE(selections().text(1, row).isEmpty()) << "formation row " << row;
        }
    }
    EXPECT_EQ(selections().text(1, 1), u"馬連 フォーメーション"_s); // the titles stay
    EXPECT_EQ(window().Label4->text(), u"発　走"_s);
    EXPECT_EQ(chosen().number, 0);

    clickRace(2); // a race of the new venue fills it again
    EXPECT_EQ(shown().shownRunners, 3);
    EXPECT_FALSE(cardRow(2).remove(u'|').isEmpty());
    EXPECT_NE(window().Label4->text(), u"発　走"_s);
}

TEST_F(RaceWindowTest, TheCatalogueReloadsTheDayOnlyAfterAnImport)
{
    clickVenue(1);
    clickRace(4);
    openCatalogue([] {});
    EXPECT_EQ(chosen().number, 4);
    EXPECT_EQ(chosen().venue, u"京都"_s);
    EXPECT_TRUE(window().OptRace[3]->isChecked());

    openCatalogue([] {
        rfpro::gDb->execute(u"UPDATE T_kaisaibiM SET kaisaibi = '20020106'"_s);
        rfpro::gNeedReload = true;
    });
    EXPECT_FALSE(rfpro::gNeedReload);
    EXPECT_EQ(window().Lblkaisaibi->text(), u"開催日：2002年01月06日"_s);
    EXPECT_EQ(chosen().venue, u"中山"_s);
    EXPECT_EQ(chosen().date, u"20020106"_s);
    EXPECT_TRUE(window().OptKaisai[0]->isChecked());
    EXPECT_EQ(chosen().number, 0);
    EXPECT_FALSE(window().OptRace[3]->isChecked());
}

TEST_F(RaceWindowTest, MeetingDateKeepsItsValueWithoutAStoredDate)
{
    rfpro::gDb->execute(u"DELETE FROM T_kaisaibiM"_s);
    EXPECT_FALSE(rfpro::ReadMeetingDate());
    rfpro::gNeedReload = true;
    window().Form_Activate();
    EXPECT_EQ(window().day().date, rfpro::test::kDay);
    EXPECT_EQ(window().Lblkaisaibi->text(), u"開催日：2002年01月05日"_s);
    EXPECT_EQ(rfpro::ReadMeetingDay().date, QString());
    EXPECT_EQ(rfpro::KaisaibiCaption(QString()), u"開催日：年月日"_s);
    EXPECT_EQ(rfpro::KaisaibiCaption(u"20000409"_s), u"開催日：2000年04月09日"_s);
}

TEST_F(RaceWindowTest, RaceCardListsTheRunnersByTotalWithTheirFiguresAndColours)
{
    mark(2, u"01007"_s, 1);  // 武豊: Ａ
    mark(3, u"T0101"_s, 3);  // 藤沢和 trains runners 1 and 15: Ｃ
    mark(1, u"0511012"_s, 4); // runner 12: Ｄ
    clickRace(11);

    std::vector<int> order;
    for (int row = 2; row <= 19; ++row)
        order.push_back(umabanAt(row));
    EXPECT_EQ(order, (std::vector<int>{3, 7, 12, 1, 15, 2, 4, 9, 8, 11, 14, 5, 6, 16, 10, 13, 17, 18}));
    EXPECT_EQ(shown().shownRunners, 18);
    ASSERT_EQ(shown().horses.size(), 18);
    EXPECT_EQ(shown().horses.first(), u"0511001"_s);
    EXPECT_EQ(shown().horses.last(), u"0511018"_s);

    // Weight 550 as 55.0, additions of 0 blank, -5 shown, training of TKYAJIR3 first.
    EXPECT_EQ(cardRow(2), u"3|サクラノヒカリ|55.0|オ'ブライエン|小島太|4||×|差|61.0|5|2||1|69|3.0|3.0"_s);
    EXPECT_EQ(cardRow(13), u"5|マチカネハルカ|55.0|柴田善|松山康|4|6||\u3000|49.7||-5|||44.7|20.0|20.0"_s);
    EXPECT_EQ(cardRow(19), u"18|アグネスウイング|54.0|小林淳|長浜|4|4|↑|差|35.0|||||35|0.0|0.0"_s);
    EXPECT_EQ(card().text(16, 7), u"55.1"_s);

    // Keys behind the cells.
    const QString keys[9] = {u"0511003"_s, u"サクラノヒカリ"_s, u"サンデーサイレンス"_s, u"オ'ブライエン"_s, u"小島太"_s,
                             u"3.0"_s,     u"01003"_s,         u"T0103"_s,               u"S001"_s};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(card().text(41 + i, 2), keys[i]) << "column " << 41 + i;
    EXPECT_EQ(card().text(rfpro::kSireNameCol, 19), u"\u3000"_s);

    const struct
    {
        int col;
        int row;
        ColorRef back;
        ColorRef fore = rfpro::kKeepColor; // unchecked
    } colours[] = {
        {17, 2, kGreen},           {18, 2, kGreen},                     // odds exactly 3.0
        {17, 13, kRed},            {18, 13, kRed},                      // exactly 20.0
        {17, 19, kNeutral},        {18, 19, kNeutral},                  // none
        {17, 3, kCyan},            {18, 14, kNeutral},                  // 2.4; runner 6 without real odds
        {17, 10, RGB(255, 128, 0)},                                        // 15.0
        {2, 2, RGB(0, 0, 0), RGB(255, 255, 255)},                             // bracket 2
        {2, 3, RGB(0, 0, 255), RGB(255, 255, 255)},                           // bracket 4
        {2, 5, RGB(255, 255, 255), RGB(0, 0, 0)},                             // bracket 1
        {7, 2, RGB(255, 0, 0), RGB(255, 255, 255)},                           // filly
        {7, 14, RGB(255, 255, 0), RGB(0, 0, 0)},                              // gelding
        {7, 3, RGB(0, 0, 255), RGB(255, 255, 255)},                           // colt
        {10, 2, kPaleYellow}, {10, 5, kCyan}, {10, 13, kNeutral},    // 差, 逃, none
        {11, 2, RGB(0, 0, 64), RGB(255, 255, 255)},                           // index columns
        {5, 3, kCyan},             {5, 2, kNeutral},                    // jockey Ａ; none
        {6, 5, kPaleYellow},       {6, 6, kPaleYellow},                 // trainer Ｃ
        {3, 4, kMagenta},          {3, 2, kNeutral},                    // horse Ｄ; none
    };
    for (const auto& c : colours) {
        EXPECT_EQ(card().backColor(c.col, c.row), c.back) << "cell " << c.col << "," << c.row;
        if (c.fore != rfpro::kKeepColor) {
            EXPECT_EQ(card().foreColor(c.col, c.row), c.fore) << "cell " << c.col << "," << c.row;
        }
    }

    EXPECT_EQ(window().Label4->text(), u"15:35"_s);
    EXPECT_EQ(window().Label1[0]->text(), u"芝2000 ＧⅢ 中山金杯"_s);
    EXPECT_EQ(window().Label1[1]->text(), u"４歳以上 ｵｰﾌﾟﾝ (混)(特指)"_s);
    EXPECT_EQ(window().Label1[2]->text(), u"予想ペース　Ｍ"_s);
    EXPECT_EQ(window().raceView().header().classCode, u"00004"_s);
    EXPECT_EQ(window().raceView().header().venueRaceCountLess3, 9);
}

TEST_F(RaceWindowTest, BlindShowsSevenRowsAndAShorterRaceLeavesNoRunnerBehind)
{
    clickRace(11);
    window().SSCheck1->setChecked(true);
    clickRace(11);
    EXPECT_EQ(shown().shownRunners, 7);
    EXPECT_EQ(shown().horses.size(), 18);
    EXPECT_EQ(umabanAt(8), 4);
    EXPECT_EQ(cardRow(9), QString(16, u'|'));
    EXPECT_EQ(card().backColor(17, 9), kNeutral);
    EXPECT_TRUE(card().isLocked(1, 9));
    EXPECT_FALSE(card().isLocked(1, 8));

    window().SSCheck1->setChecked(false);
    clickRace(10);
    EXPECT_EQ(shown().shownRunners, 3);
    for (int row = 5; row <= 19; ++row) {
        EXPECT_EQ(cardRow(row), QString(16, u'|')) << row;
        EXPECT_TRUE(card().isLocked(1, row)) << row;
    }
}

TEST_F(RaceWindowTest, DetailButtonsAnswerOnlyForRunners)
{
    clickRace(10);
    // The detail window is modal: note what it was handed and close it from inside its loop.
    QString opened;
    rfpro::RaceSelection handed;
    QTimer::singleShot(0, [&opened, &handed] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->objectName();
            if (auto* detail = qobject_cast<rfpro::UMADTL_frm*>(modal))
                handed = detail->selection();
            modal->close();
        }
    });
    clickCard(1, 3);
    EXPECT_EQ(opened, u"UMADTL_frm"_s);
    EXPECT_EQ(handed.umaban, 2);
    EXPECT_EQ(handed.race.code(), rfpro::test::kNakayamaPrefix + u"10"_s);
    EXPECT_EQ(handed.horses, shown().horses);
    EXPECT_EQ(handed.shownRunners, 3);

    m_modal.expectNone();
    clickCard(1, 6);
    QApplication::processEvents();
    EXPECT_EQ(m_modal.opened, 0);

    // A runner-less row's jockey cell opens nothing.
    m_modal.expectNone();
    clickCard(5, 6);
    QApplication::processEvents();
    EXPECT_EQ(m_modal.opened, 0);
    EXPECT_TRUE(m_sink.texts.isEmpty());
}

TEST_F(RaceWindowTest, NameColumnSwitchesBetweenHorsesAndSiresAndStaysAcrossRaces)
{
    mark(1, u"0511003"_s, 2); // runner 3 (row 2): Ｂ
    mark(4, u"S001"_s, 4);    // sire of runners 3, 7 and 1: Ｄ
    clickRace(11);
    EXPECT_EQ(card().backColor(3, 2), kGreen);

    clickCard(3, 1);
    EXPECT_EQ(card().data(card().cellIndex(3, 1)).toString(), u"種牡馬"_s);
    EXPECT_EQ(card().text(3, 2), u"サンデーサイレンス"_s);
    EXPECT_EQ(card().backColor(3, 2), kMagenta);
    EXPECT_EQ(card().backColor(3, 5), kMagenta);
    EXPECT_EQ(card().text(3, 19), u"\u3000"_s); // no sire name
    EXPECT_EQ(card().backColor(3, 19), kNeutral);

    // The next race keeps showing what the title says.
    clickRace(11);
    EXPECT_EQ(card().text(3, 2), u"サンデーサイレンス"_s);
    EXPECT_EQ(card().backColor(3, 2), kMagenta);

    clickCard(3, 1);
    EXPECT_EQ(card().data(card().cellIndex(3, 1)).toString(), u"馬名"_s);
    EXPECT_EQ(card().text(3, 2), u"サクラノヒカリ"_s);
    EXPECT_EQ(card().backColor(3, 2), kGreen);
    EXPECT_EQ(card().backColor(3, 3), kNeutral);
}

TEST_F(RaceWindowTest, CustomisationFromTheCardRecoloursTheClickedCell)
{
    clickRace(11);
    m_modal.expect([](rfpro::frmCustam& w) {
        EXPECT_EQ(w.Label1->text(), u"オ'ブライエン"_s);
        QTest::mouseClick(w.SSOption1[1], Qt::LeftButton);
        QTest::mouseClick(w.Command2, Qt::LeftButton);
    });
    clickCard(5, 2);
    EXPECT_EQ(m_modal.opened, 1);
    EXPECT_EQ(card().backColor(5, 2), kCyan);
    auto stored = rfpro::gDb->snapshot(u"SELECT 名称, ランク FROM MY_data WHERE 区分 = 2 AND CODE = '01003'"_s);
    ASSERT_FALSE(stored.eof());
    EXPECT_EQ(stored.field(0).toString(), u"オ'ブライエン"_s);

    // Cancelling keeps the colour; "ランクなし" brings back the neutral one.
    m_modal.expect([](rfpro::frmCustam& w) {
        QTest::mouseClick(w.SSOption1[3], Qt::LeftButton);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
    });
    clickCard(5, 2);
    EXPECT_EQ(card().backColor(5, 2), kCyan);
    m_modal.expect([](rfpro::frmCustam& w) {
        QTest::mouseClick(w.SSOption1[0], Qt::LeftButton);
        QTest::mouseClick(w.Command2, Qt::LeftButton);
    });
    clickCard(5, 2);
    EXPECT_EQ(card().backColor(5, 2), kNeutral);

    // The horse and sire names open the horse's and the sire's mark.
    const auto target = [this] { return rfpro::CustomisationTarget(card(), 3, 2).value_or(rfpro::MarkTarget{}); };
    m_modal.expect([](rfpro::frmCustam& w) { QTest::mouseClick(w.Command1, Qt::LeftButton); });
    clickCard(3, 2);
    EXPECT_EQ(target().kind, 1);
    EXPECT_EQ(target().code, u"0511003"_s);
    clickCard(3, 1);
    m_modal.expect([](rfpro::frmCustam& w) {
        EXPECT_EQ(w.Label1->text(), u"サンデーサイレンス"_s);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
    });
    clickCard(3, 2);
    EXPECT_EQ(target().kind, 4);
    EXPECT_EQ(target().code, u"S001"_s);
    EXPECT_EQ(target().name, u"サンデーサイレンス"_s);
    EXPECT_EQ(m_modal.opened, 5);
    // The jockey and trainer columns; nothing for a figure or the title row.
    EXPECT_EQ(rfpro::CustomisationTarget(card(), 5, 2)->kind, 2);
    EXPECT_EQ(rfpro::CustomisationTarget(card(), 6, 2)->kind, 3);
    EXPECT_FALSE(rfpro::CustomisationTarget(card(), 11, 2));
    EXPECT_FALSE(rfpro::CustomisationTarget(card(), 5, 1));
}

TEST_F(RaceWindowTest, PayoutsPanelShowsTheStoredPayoutsAndEmptiesForARaceWithout)
{
    clickRace(11);
    const QStringList expected = {
        u"3|320|3|150|2-6||3-12|2010|3-12|780|3-12|4530|3-7-12|12,340|3->12->7|45,670"_s,
        u"12|410|12|170|||||3-7|1230|12-3|5010|||12->3->7|51,230"_s,
        u"||7|1230|||||7-12|2450||||||"_s,
        QString(15, u'|'),
        QString(15, u'|'),
        QString(15, u'|'),
        u"||||||損得|100.0|||馬連比|2.3|馬連比|6.1||"_s,
    };
    const QStringList lines = window().raceView().payoutLines();
    ASSERT_EQ(lines.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(QString(lines[i]).replace(u'\t', u'|'), expected[i]) << "row " << i + 2;

    clickRace(10);
    for (const QString& line : window().raceView().payoutLines())
        EXPECT_EQ(line, QString(15, u'\t'));
    EXPECT_EQ(payouts().text(2, 1), u"単勝"_s);
}

TEST_F(RaceWindowTest, FormationsFollowTheTotalsTheClassAndTheRaceNumber)
{
    clickRace(11);
    EXPECT_EQ(window().raceView().selectionLines(),
              (QStringList{u"馬連 フォーメーション"_s, u" 3, 7,12, 1"_s, u" 3, 7,12, 1,15, 2, 4"_s, QString(),
                           u"３連複　フォーメーション"_s, u" 3, 7,12, 1"_s, u" 3, 7,12, 1"_s, u" 3, 7,12, 1,15, 2, 4"_s,
                           u"馬単　フォーメーション"_s, u"１着 3, 7,12, 1"_s, u"２着 3, 7,12, 1,15, 2, 4"_s, QString(),
                           u"３連単　フォーメーション"_s, u"１着 3, 7,12, 1"_s, u"２着 3, 7,12, 1"_s,
                           u"３着 3, 7,12, 1,15, 2, 4"_s}));
    EXPECT_EQ(selections().backColor(1, 2), RGB(0, 0, 0));
    EXPECT_EQ(selections().foreColor(1, 2), RGB(128, 255, 255));

    clickRace(9); // the venue's last four races show trifecta lines
    EXPECT_EQ(selections().text(1, 14), u"１着 1, 2, 3, 0"_s);
    clickRace(8);
    EXPECT_EQ(selections().text(1, 2), u" 1, 2, 3"_s);
    EXPECT_TRUE(selections().text(1, 14).isEmpty());
    clickRace(1); // a debut race
    for (int row = 1; row <= 16; ++row)
        EXPECT_EQ(selections().text(1, row).isEmpty(), (row - 1) % 4 != 0) << row;
}

TEST_F(RaceWindowTest, ShowCommandPrintsWhatTheWindowShows)
{
    auto run = [](const QString& venue, int race, bool blind, QString* output, QString* errors = nullptr) {
        QString err;
        QTextStream out(output);
        QTextStream errStream(&err);
        const int code = rfpro::PrintShownRace(venue, race, blind, out, errStream);
        out.flush();
        errStream.flush();
        if (errors)
            *errors = err;
        return code;
    };

    for (bool blind : {false, true}) {
        window().SSCheck1->setChecked(blind);
        clickRace(11);
        const QStringList shown = window().raceView().lines();
        QString printed;
        ASSERT_EQ(run(u"中山"_s, 11, blind, &printed), 0);
        EXPECT_EQ(printed, shown.join(u'\n') + u'\n');
        const QStringList lines = printed.split(u'\n');
        EXPECT_EQ(lines[0], u"15:35"_s);
        EXPECT_EQ(lines[5], u"馬番\t馬名\t斤量\t騎手\t厩舎\t歳\t間隔\t調教\t脚質\tＷＰ 指数\t馬　加算\t騎手加算\t"
                            u"厩舎加算\t血統加算\t総合計\t予想単勝\tリアル単勝"_s);
        EXPECT_EQ(lines[6], window().raceView().cardLines()[1]);
        EXPECT_EQ(lines.size(), 5 + 1 + (blind ? 7 : 18) + 1 + 16 + 1 + 7 + 1);
    }

    QString printed;
    QString errors;
    EXPECT_EQ(run(u"阪神"_s, 11, false, &printed, &errors), 1);
    EXPECT_EQ(errors, u"rfpro show: 取り込んだ開催日に「阪神」の開催はありません（開催場は 中山、京都）。\n"_s);
    // A race the venue does not run names the races it does (京都 runs 1 to 11).
    EXPECT_EQ(run(u"京都"_s, 12, false, &printed, &errors), 1);
    EXPECT_EQ(errors, u"rfpro show: 取り込んだ開催日に「京都」の12Rはありません（京都は 1R〜11R）。\n"_s);
    EXPECT_TRUE(printed.isEmpty());
}

// After the payouts the race shows how it ended, from the history's results: the places, the
// formation that hit with its return, and the balance; a race without a result is unchanged.
TEST_F(RaceWindowTest, AfterThePayoutsTheRaceShowsItsOutcomeFromTheHistory)
{
    clickRace(11);
    const QStringList before = window().raceView().lines();
    EXPECT_TRUE(window().lblOutcome->text().isEmpty());
    const int first = umabanAt(2);
    const int second = umabanAt(3);
    const int third = umabanAt(9);
    {
        std::unique_ptr<rfpro::HistoryStore> history = rfpro::HistoryStore::open();
        ASSERT_GT(history->recordDay(), 0);
        rfpro::StoredResult result;
        result.ymd = u"20020105"_s;
        result.basyo = u"中山"_s;
        result.rno = 11;
        result.state = rfpro::RaceState::Settled;
        result.finish = {first, second, third};
        result.winners = {first};
        result.scratched = std::vector<int>{};
        const auto code = [](int a, int b) -> QString {
            return QString::number(std::min(a, b)).rightJustified(2, u'0') + QString::number(std::max(a, b)).rightJustified(2, u'0');
        };
        result.paid(rfpro::PayoutType::Quinella).paid = {{code(first, second), 1870}};
        history->recordResults({result});
    }
    // Race 10 has no result: nothing changes there.
    clickRace(10);
    EXPECT_TRUE(window().lblOutcome->text().isEmpty());
    for (int row = 2; row <= 19; ++row)
        EXPECT_TRUE(card().text(rfpro::kFinishCol, row).isEmpty()) << row;

    clickRace(11);
    EXPECT_EQ(card().text(rfpro::kFinishCol, 2), u"1"_s);
    EXPECT_EQ(card().text(rfpro::kFinishCol, 3), u"2"_s);
    EXPECT_EQ(card().text(rfpro::kFinishCol, 9), u"3"_s);
    EXPECT_TRUE(card().text(rfpro::kFinishCol, 4).isEmpty());
    EXPECT_EQ(selections().text(1, 1), u"馬連　的中 1,870円"_s);
    EXPECT_TRUE(window().lblOutcome->text().startsWith(u"収支 "_s)) << window().lblOutcome->text().toStdString();
    EXPECT_TRUE(window().lblOutcome->text().contains(u"払戻 1,870円"_s)) << window().lblOutcome->text().toStdString();
    const QStringList after = window().raceView().lines();
    ASSERT_EQ(after.size(), before.size());
    // Everything else reads as before the payouts: the marks are only added.
    int changed = 0;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after[i] == before[i])
            continue;
        ++changed;
        EXPECT_TRUE(after[i].contains(u"的中"_s) || after[i].contains(u"はずれ"_s)) << after[i].toStdString();
    }
    EXPECT_GE(changed, 1);
}

// At its designed size the window is as designed. Larger, the card takes the width (馬番 to
// 着順 in view from 1280 pixels wide) and only its rows' height, and once it fits it grows with
// the formations, the outcome and the payouts by one zoom: maximised on 1600×1000 the card is
// larger, not a grid of empty cells in the top left corner. The formations follow the card at
// the designed gap and so do the payouts below it; the service controls sit as designed beside
// the payouts' top and under the balance, so that the room the window has over is at the right
// and the bottom, not a band between the pieces; nothing overlaps. Back at the designed size
// everything is where it was. A race starts unscrolled.
TEST_F(RaceWindowTest, TheWindowGrowsWithTheScreenAndTheCardTakesTheSpace)
{
    clickRace(11);
    QWidget* client = window().clientArea();
    std::vector<std::pair<QWidget*, QRect>> designed;
    for (QWidget* child : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        designed.emplace_back(child, child->geometry());
    const auto designedRect = [&](QWidget* w) {
        for (const auto& [widget, rect] : designed) {
            if (widget == w)
                return rect;
        }
        return QRect();
    };
    rfpro::GridView* view = window().Spread1V2;
    const auto inView = [&](int col) {
        const QRect cell = view->visualRect(card().cellIndex(col, 2));
        return view->viewport()->rect().contains(cell);
    };
    EXPECT_FALSE(inView(24)); // at 960 pixels the card scrolls sideways to 着順

    const struct
    {
        QSize client;
        bool zoomed;
    } sizes[] = {{{1280, 800}, true}, {{1600, 976}, true}, {{1100, 1000}, false}, {{2560, 1400}, true},
                 {{1600, 680}, true}}; // the last: the height limits the zoom
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.client.width()) + "x" + std::to_string(size.client.height()));
        window().relayout(size.client);
        EXPECT_EQ(window().zoom() > 1, size.zoomed) << window().zoom();
        if (size.client.width() >= 1280) {
            EXPECT_TRUE(inView(2));
            EXPECT_TRUE(inView(24)) << view->viewport()->width();
        }
        // The card is as high as its rows (with a scroll bar where it still scrolls sideways).
        const int rows = view->wholeSize().height() - 2 * view->frameWidth();
        EXPECT_LE(view->viewport()->height(), std::max(rows, designedRect(view).height() - 2 * view->frameWidth()));
        EXPECT_GE(view->viewport()->height(), rows);
        const QRect cardRect = view->geometry();
        const QRect side = window().vaSpread1->geometry();
        const QRect outcome = window().lblOutcome->geometry();
        const QRect payouts = window().Spread3V2->geometry();
        const QRect login = window().Command5->geometry();
        const QRect status = window().lblStatus->geometry();
        // The formations follow the card at the designed gap, within the right margin; INET-ID
        // and the buttons keep to their right edge.
        const int sideGap = designedRect(window().vaSpread1).left() - designedRect(view).right();
        EXPECT_EQ(side.left() - cardRect.right(), sideGap);
        EXPECT_LE(side.right(), size.client.width() - (960 - designedRect(window().vaSpread1).right()));
        EXPECT_EQ(outcome.right(), side.right());
        EXPECT_EQ(login.right() - side.right(),
                  designedRect(window().Command5).right() - designedRect(window().vaSpread1).right());
        if (window().zoom() > 1) { // zoomed, the card's frame closes under its last row
            EXPECT_EQ(view->viewport()->height(), rows);
        }
        const int payoutsGap = designedRect(window().Spread3V2).top() - designedRect(view).bottom();
        EXPECT_NEAR(payouts.top() - cardRect.bottom(), payoutsGap, 1);
        // INET-ID and ログイン as designed beside the payouts' top and under the balance, at
        // least that far from both and no farther from one of them.
        const QRect id = window().TextID->geometry();
        const int besidePayouts = id.top() - payouts.top()
                                  - (designedRect(window().TextID).top() - designedRect(window().Spread3V2).top());
        const int underOutcome = id.top() - outcome.bottom()
                                 - (designedRect(window().TextID).top() - designedRect(window().lblOutcome).bottom());
        EXPECT_GE(besidePayouts, 0);
        EXPECT_GE(underOutcome, 0);
        EXPECT_LE(std::min(besidePayouts, underOutcome), 1);
        EXPECT_EQ(login.top() - id.top(), designedRect(window().Command5).top() - designedRect(window().TextID).top());
        EXPECT_LT(window().Command6->geometry().bottom(), status.top());
        EXPECT_LT(cardRect.right(), side.left());
        EXPECT_LT(cardRect.bottom(), payouts.top());
        EXPECT_LT(side.bottom(), outcome.top());
        EXPECT_LT(outcome.bottom(), window().Label1_6->geometry().top());
        EXPECT_LT(payouts.right(), window().Label1_6->geometry().left());
        EXPECT_LT(payouts.bottom(), status.top());
        EXPECT_EQ(window().Picture1->geometry(), designedRect(window().Picture1));
        if (window().zoom() >= 1.2) {
            // Zoomed, the grids' cells grow with their font: a runner row is taller.
            EXPECT_GT(view->rowHeight(1), 15);
            EXPECT_GT(window().Spread3V2->rowHeight(1), designedRect(window().Spread3V2).height() / 8 - 3);
        }
    }

    window().relayout({960, 600});
    EXPECT_EQ(window().zoom(), 1.0);
    for (const auto& [widget, rect] : designed)
        EXPECT_EQ(widget->geometry(), rect) << widget->objectName().toStdString();
    EXPECT_EQ(view->rowHeight(1), 15);

    // Scrolled sideways in one race, the next starts at its first column.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    ASSERT_GT(view->horizontalScrollBar()->value(), 0);
    clickRace(10);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
}

// 詳細, 馬番 and 馬名 stay at the card's left edge however far it scrolls sideways, whether by
// its scroll bar or by Tab walking the cells, and a cell the cursor reaches is never hidden
// under them; a click on the frozen 詳細 still opens the runner.
TEST_F(RaceWindowTest, TheRunnerColumnsStayInViewWhenTheCardScrollsSideways)
{
    clickRace(11);
    rfpro::GridView* view = window().Spread1V2;
    QApplication::processEvents();
    // What the user sees at a cell: the pixel near its top right corner, clear of its text.
    const auto shownAt = [&](int col, int row) {
        const QImage image = view->grab().toImage();
        const QRect cell = view->visualRect(card().cellIndex(col, row));
        const QPoint at = view->viewport()->mapTo(view, cell.topLeft()) + QPoint(cell.width() - 3, 2);
        return image.pixelColor(at);
    };
    const QColor bracket = rfpro::ToQColor(card().backColor(rfpro::kUmabanCol, 2));
    const QColor nameBack = rfpro::ToQColor(card().backColor(rfpro::kNameCol, 2));
    ASSERT_EQ(shownAt(rfpro::kUmabanCol, 2), bracket);
    const int frozenRight = view->visualRect(card().cellIndex(rfpro::kNameCol, 2)).right();
    const int umabanRight = view->visualRect(card().cellIndex(rfpro::kUmabanCol, 2)).right();

    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    ASSERT_GT(view->horizontalScrollBar()->value(), 0);
    const auto frozenPixel = [&](int x, int row) {
        const QImage image = view->grab().toImage();
        const QRect rowRect = view->visualRect(card().cellIndex(rfpro::kFinishCol, row));
        return image.pixelColor(view->viewport()->mapTo(view, QPoint(x, rowRect.top() + 2)));
    };
    EXPECT_EQ(frozenPixel(umabanRight - 2, 2), bracket);
    EXPECT_EQ(frozenPixel(frozenRight - 2, 2), nameBack);

    // Tab from 馬番 to 着順 and back: every cell the cursor reaches is in view, right of the frozen ones.
    view->horizontalScrollBar()->setValue(0);
    view->setFocus();
    view->setCurrentIndex(card().cellIndex(rfpro::kUmabanCol, 2));
    for (int col = rfpro::kUmabanCol + 1; col <= rfpro::kFinishCol; ++col) {
        QTest::keyClick(view, Qt::Key_Tab);
        ASSERT_EQ(CellModel::colOf(view->currentIndex()), col);
        const QRect cell = view->visualRect(view->currentIndex());
        EXPECT_GT(cell.left(), col > rfpro::kNameCol ? frozenRight : 0) << col;
        EXPECT_LE(cell.right(), view->viewport()->width()) << col;
    }
    EXPECT_GT(view->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(frozenPixel(umabanRight - 2, 2), bracket);
    for (int col = rfpro::kFinishCol - 1; col > rfpro::kNameCol; --col) {
        QTest::keyClick(view, Qt::Key_Backtab);
        ASSERT_EQ(CellModel::colOf(view->currentIndex()), col);
        EXPECT_GT(view->visualRect(view->currentIndex()).left(), frozenRight) << col;
    }
    QTest::keyClick(view, Qt::Key_Backtab); // onto 馬名: frozen, nothing scrolls
    EXPECT_EQ(CellModel::colOf(view->currentIndex()), rfpro::kNameCol);

    // Scrolled sideways, a click on the frozen 詳細 opens that runner's detail window.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    auto* frozen = view->findChild<QTableView*>();
    ASSERT_NE(frozen, nullptr);
    ASSERT_TRUE(frozen->isVisible());
    const QRect detail = frozen->visualRect(card().cellIndex(rfpro::kDetailCol, 3));
    const int umaban = card().text(rfpro::kUmabanCol, 3).toInt();
    int shown = 0;
    QTimer::singleShot(0, [&shown] {
        if (auto* detailWindow = qobject_cast<rfpro::UMADTL_frm*>(QApplication::activeModalWidget())) {
            shown = detailWindow->selection().umaban;
            detailWindow->close();
        }
    });
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, detail.center());
    EXPECT_EQ(shown, umaban);
    // And the frozen 馬名 title switches the column to the sires, as the title always did.
    ASSERT_FALSE(rfpro::NameColumnShowsSires(card()));
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {},
                      frozen->visualRect(card().cellIndex(rfpro::kNameCol, 1)).center());
    EXPECT_TRUE(rfpro::NameColumnShowsSires(card()));
}

// The races a venue runs, as the messages name them: runs of numbers joined, single races alone.
TEST(RaceNumbers, RunsAreWrittenAsPeopleWriteThem)
{
    const auto text = [](std::initializer_list<int> races) {
        std::array<bool, 12> runs{};
        for (int race : races)
            runs[std::size_t(race - 1)] = true;
        return rfpro::RaceNumbersText(runs);
    };
    EXPECT_EQ(text({}), QString());
    EXPECT_EQ(text({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), u"1R〜12R"_s);
    EXPECT_EQ(text({1, 2, 3, 5, 7, 8}), u"1R〜3R、5R、7R〜8R"_s);
    EXPECT_EQ(text({12}), u"12R"_s);
}

TEST_F(RaceWindowTest, AVenueWithAnApostropheWorksThroughout)
{
    const QString venue = u"O'Hara"_s;
    const QString prefix = u"1120020101"_s;
    rfpro::test::FixtureDay day(*rfpro::gDb);
    day.venue(3, venue, u"b0215"_s, prefix);
    day.race(prefix, venue, 1, 1);
    day.smallField(prefix, venue, 1);
    day.odds(prefix + u"01"_s, venue, 1, 2, 1, 7.5);
    day.payouts(venue, 1);

    openCatalogue([] { rfpro::gNeedReload = true; });
    EXPECT_EQ(window().OptKaisai[2]->text(), venue);
    clickVenue(2);
    EXPECT_TRUE(window().OptRace[0]->isEnabled());
    EXPECT_FALSE(window().OptRace[1]->isEnabled());
    clickRace(1);
    EXPECT_EQ(card().text(18, 3), u"7.5"_s);
    EXPECT_EQ(payouts().text(2, 2), u"320"_s);

    QString printed;
    QTextStream out(&printed);
    QString errors;
    QTextStream err(&errors);
    EXPECT_EQ(rfpro::PrintShownRace(venue, 1, false, out, err), 0);
    out.flush();
    EXPECT_EQ(printed, window().raceView().lines().join(u'\n') + u'\n');
}

} // namespace
