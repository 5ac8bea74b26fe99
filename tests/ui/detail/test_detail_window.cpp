// SPDX-License-Identifier: GPL-3.0-or-later
// The horse detail window on an imported fixture day: the profile and statistics, the past
// races with their texts and colours, the training panel, the runner buttons, switching
// runners, and the command-line view of a runner.

#include "core/appstate.h"
#include "ui/forms/forms.h"
#include "core/settings.h"
#include "ui/forms/desktop.h"
#include "db/store.h"
#include "horseday.h"
#include "support/appfolder.h"
#include "support/recordingsink.h"
#include "ui/detail/detailwindow.h"
#include "ui/detail/horsecommand.h"
#include "ui/detail/horsegrids.h"
#include "ui/detail/horseview.h"
#include "ui/grid/gridview.h"
#include "ui/grid/cellformat.h"
#include "ui/main/mainwindow.h"
#include "ui/main/navigation.h"
#include "ui/main/racecard.h"
#include "ui/main/raceview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using rfpro::CellModel;
using rfpro::ColorRef;
using rfpro::RGB;
using rfpro::TrimSpaces;

namespace {

// Foreground and face colours used by the colour tables below.
constexpr ColorRef kBlack = RGB(0, 0, 0);
constexpr ColorRef kWhite = RGB(255, 255, 255);
constexpr ColorRef kBlue = RGB(0, 0, 255);
constexpr ColorRef kRed = RGB(255, 0, 0);
constexpr ColorRef kMagenta = RGB(255, 0, 255);

// Converts the char16_t literals of the case tables to QString.
QString text(const char16_t* t)
{
    return QString::fromUtf16(t);
}

// Reads the display role through the model interface, not text(); the command-output test compares
// against this.
QString shown(const CellModel& grid, int col, int row)
{
    return grid.data(grid.cellIndex(col, row), Qt::DisplayRole).toString();
}

// The record holds four counts of equal width: two digits each for 8 characters, three for 12.
// Each count is right-aligned to width 3 and joined by '.', e.g. "012003000100" splits as
// 012|003|000|100 and gives " 12.  3.  0.100". An all-zero, blank or empty record shows nothing.
TEST(HorseText, ChgSeiShowsFourCountsOrNothing)
{
    const struct
    {
        const char16_t* record;
        const char16_t* shown;
    } cases[] = {
        {u"00000000", u""},
        {u"        ", u""},
        {u"", u""},
        {u"01020304", u"  1.  2.  3.  4"},
        {u"99999999", u" 99. 99. 99. 99"},
        {u"00010005", u"  0.  1.  0.  5"},
        {u"000000000012", u"  0.  0.  0. 12"},
        {u"012003000100", u" 12.  3.  0.100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rfpro::ChgSei(text(c.record)), text(c.shown)) << '"' << text(c.record).toStdString() << '"';
}

// Present parts are joined by '-' in order; missing parts are dropped together with their
// separator.
TEST(HorseText, MojiRenketsuJoinsThePartsThatArePresent)
{
    const struct
    {
        const char16_t* a;
        const char16_t* b;
        const char16_t* c;
        const char16_t* joined;
    } cases[] = {
        {u"右", u"B", u"外", u"右-B-外"}, {u"右", u"", u"外", u"右-外"}, {u"", u"", u"外", u"外"},
        {u"", u"B", u"", u"B"},           {u"", u"", u"", u""},          {u"右", u"B", u"", u"右-B"},
        // A part of spaces counts as missing before a present one.
        {u"  ", u"ｸﾋﾞ", u"", u"ｸﾋﾞ"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rfpro::moji_renketsu(text(c.a), text(c.b), text(c.c)), text(c.joined))
            << text(c.a).toStdString() << "|" << text(c.b).toStdString() << "|" << text(c.c).toStdString();
    }
}

// Set-up copies the supplied database into a temporary app folder, imports the fixture day,
// requires that the import reported nothing, and stores what the card hands over for race 11.
class DetailWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.supplyDatabase(QStringLiteral(RFPRO_SUPPLIED_DB)));
        // The import reads from gAppPath + "dat/", so that folder must exist first.
        ASSERT_TRUE(QDir().mkpath(rfpro::gAppPath + u"dat"_s));
        rfpro::gTwipsPerPixelX = 15;
        rfpro::OpenDb();
        rfpro::test::HorseDay(*rfpro::gDb).importDay(rfpro::gAppPath + u"dat/"_s);
        // Any text the sink recorded during the import fails set-up, and the texts are printed.
        ASSERT_TRUE(m_sink.texts.isEmpty()) << m_sink.texts.join(u'\n').toStdString();
        handOver(false);
    }
    void TearDown() override
    {
        // The window goes before the database is reset, so it never outlives the connection it
        // reads from.
        m_window.reset();
        rfpro::gDb.reset();
    }

    // What the race card hands over for race 11, filled by the card itself.
    void handOver(bool blind)
    {
        rfpro::RaceGrids race;
        // The race is identified by the fixture's day, venue and prefix constants with race number
        // 11; blind is passed through to sp_set.
        m_handed = rfpro::sp_set(race.card,
                                 {rfpro::test::kDetailDay, rfpro::test::kDetailVenue, rfpro::test::kDetailPrefix, 11},
                                 blind);
    }
    // The race handed over, with a runner chosen.
    rfpro::RaceSelection runner(int umaban) const
    {
        // A copy of the handed-over selection with only the horse number changed, so every test
        // starts from the same hand-over.
        rfpro::RaceSelection chosen = m_handed;
        chosen.umaban = umaban;
        return chosen;
    }

    rfpro::UMADTL_frm& open(int umaban)
    {
        m_window = std::make_unique<rfpro::UMADTL_frm>(runner(umaban));
        EXPECT_TRUE(m_window->Form_Load());
        m_window->show();
        QApplication::processEvents();
        return *m_window;
    }

    void clickButton(int col)
    {
        rfpro::GridView* view = m_window->vaSpreadBt;
        const QRect cell = view->visualRect(buttons().cellIndex(col, 1));
        // Fails when the button's centre lies outside the viewport, rather than sending the click
        // to some other place.
        ASSERT_TRUE(view->viewport()->rect().contains(cell.center())) << "button " << col;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // The accessors name the window's grids by role: Spread1 profile, Spread3 training, Spread2
    // past races, vaSpread2 totals, vaSpreadBt runner buttons.
    CellModel& profile() { return *m_window->Spread1->cellModel(); }
    CellModel& training() { return *m_window->Spread3->cellModel(); }
    CellModel& races() { return *m_window->Spread2->cellModel(); }
    CellModel& totals() { return *m_window->vaSpread2->cellModel(); }
    CellModel& buttons() { return *m_window->vaSpreadBt->cellModel(); }

    // Columns 2 to 8 of a past-race row, trimmed, joined by "|".
    QString raceRow(int row)
    {
        QStringList cells;
        for (int col = 2; col <= 8; ++col)
            cells << TrimSpaces(races().text(col, row));
        return cells.join(u'|');
    }

    rfpro::test::AppFolder m_folder;
    // The sink records the texts reported during the test; set-up and the modal test expect it to
    // stay empty.
    rfpro::test::RecordingSink m_sink;
    std::unique_ptr<rfpro::UMADTL_frm> m_window;
    rfpro::RaceSelection m_handed;
};

TEST_F(DetailWindowTest, WindowLooksAsDesigned)
{
    rfpro::UMADTL_frm& window = open(1);
    EXPECT_EQ(window.windowTitle(), u"競走馬詳細情報"_s);
    EXPECT_EQ(window.objectName(), u"UMADTL_frm"_s);
    const QList<QAction*> menu = window.menuBar()->actions();
    // The designed entry comes first; later features add theirs after it.
    ASSERT_GE(menu.size(), 1);
    EXPECT_EQ(menu[0]->text(), u"戻る(M)"_s);
    EXPECT_EQ(window.clientArea()->palette().color(QPalette::Window), QColor(64, 0, 64));
    // There is no close button; the window is left through its back entry.
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));

    // Every grid keeps inside the client area, whatever the fonts' digit widths.
    const QRect client(QPoint(0, 0), rfpro::ClientSizeFor(u"UMADTL_frm"_s));
    for (QWidget* control : {static_cast<QWidget*>(window.Spread1), static_cast<QWidget*>(window.Spread2),
                             static_cast<QWidget*>(window.Spread3), static_cast<QWidget*>(window.vaSpread2),
                             static_cast<QWidget*>(window.vaSpreadBt), static_cast<QWidget*>(window.Label1),
                             static_cast<QWidget*>(window.Label2)})
        EXPECT_TRUE(client.contains(control->geometry())) << control->objectName().toStdString();
    // The past-race grid ends at or before the left edge of the totals grid, so the two never
    // overlap.
    EXPECT_LE(window.Spread2->geometry().right(), window.vaSpread2->geometry().left());
    // All twenty past-race rows show.
    EXPECT_LE(window.Spread2->rowViewportPosition(19) + window.Spread2->rowHeight(19),
              window.Spread2->viewport()->height());

    // The label is padded to 29 characters with ideographic spaces (U+3000).
    EXPECT_EQ(profile().text(5, 1), u"母馬名"_s.leftJustified(29, u'\u3000'));
    EXPECT_EQ(profile().text(7, 3), u"生産者名"_s);
    EXPECT_EQ(profile().backColor(1, 1), rfpro::kProfileLabelBack);
    EXPECT_EQ(profile().backColor(8, 3), rfpro::kProfileValueBack);
    EXPECT_EQ(totals().text(1, 7), u"（地）[地][外]"_s);
    EXPECT_EQ(totals().text(1, 20), u"2201～"_s);
    EXPECT_EQ(totals().backColor(2, 3), rfpro::kTurfBack);
    EXPECT_EQ(totals().backColor(3, 3), rfpro::kDirtBack);
    EXPECT_EQ(totals().backColor(3, 1), rfpro::kSingleValueBack);
    QStringList blockLabels;
    // Each block's label is spread over its rows, with text in some rows and none in others (see
    // 前走 over rows 2 and 3 below), so joining column 1 of all twenty rows gives the five labels in
    // order.
    for (int row = 1; row <= 20; ++row)
        blockLabels << races().text(1, row);
    EXPECT_EQ(blockLabels.join(QString()), u"前走前々走前３走前４走前５走"_s);
    // Blocks take rows 4b-3 to 4b, so row 5 is in block 2 (even) and row 9 in block 3 (odd); the
    // two colours alternate.
    EXPECT_EQ(races().backColor(3, 5), rfpro::kEvenBlockBack);
    EXPECT_EQ(races().backColor(3, 9), rfpro::kOddBlockBack);
    // Every cell of the four display grids is locked; the button grid is left out because its
    // answering buttons are unlocked.
    for (CellModel* grid : {&profile(), &training(), &races(), &totals()}) {
        for (int row = 1; row <= grid->maxRows(); ++row) {
            for (int col = 1; col <= grid->maxCols(); ++col)
                ASSERT_TRUE(grid->isLocked(col, row)) << col << "," << row;
        }
    }
}

TEST_F(DetailWindowTest, ProfileAndStatisticsOfAFullRecord)
{
    rfpro::UMADTL_frm& window = open(1);
    EXPECT_EQ(window.Label2->text(), u"ミライノツバサ"_s.leftJustified(30));
    EXPECT_EQ(profile().text(2, 1), u"4歳　牡"_s);
    EXPECT_EQ(profile().text(2, 2), u"1997"_s);
    EXPECT_EQ(profile().text(2, 3), u"黒鹿"_s);
    // Prize money is shown in units of ten thousand yen, rounded: 123456 yen gives 12.3 and so
    // "12", while 123456789 yen gives 12345.7 and so "12,346".
    EXPECT_EQ(profile().text(4, 1), u"12"_s);     // 0000123456 yen
    EXPECT_EQ(profile().text(4, 2), u"12,346"_s); // 0123456789 yen
    EXPECT_EQ(profile().text(4, 3), u"0"_s);
    // Names keep the width of their field.
    EXPECT_EQ(profile().text(6, 1), u"ハハウマ"_s.leftJustified(34));
    EXPECT_EQ(TrimSpaces(profile().text(6, 2)), u"ハハチチ"_s);
    EXPECT_EQ(TrimSpaces(profile().text(6, 3)), u"ハハハハ"_s);
    EXPECT_EQ(TrimSpaces(profile().text(8, 1)), u"サンデーサイレンス"_s);
    EXPECT_EQ(TrimSpaces(profile().text(8, 2)), u"馬主商事"_s);
    EXPECT_EQ(TrimSpaces(profile().text(8, 3)), u"生産牧場"_s);

    // Column 2 holds the turf counts and column 3 the dirt counts; "－" appears in column 3 on rows
    // that do not compare surfaces, and an empty string where the count record shows nothing.
    const struct
    {
        int row;
        const char16_t* turf;
        const char16_t* dirt;
    } rows[] = {
        {1, u"  5.  3.  0. 12", u"－"}, {2, u"  0. 11.  9.  0", u"－"}, {3, u"  1.  2.  3.  4", u" 99. 99. 99. 99"},
        {4, u"", u""},                  {5, u"  0.  1.  0.  5", u"－"}, {6, u"", u"－"},
        {7, u"  0.  0.  0. 12", u"－"}, {8, u"", u"－"},                {13, u"  0.  0.  0.  1", u""},
        {20, u"", u"  2.  0.  1.  0"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(totals().text(2, r.row), text(r.turf)) << "row " << r.row;
        EXPECT_EQ(totals().text(3, r.row), text(r.dirt)) << "row " << r.row;
    }
}

TEST_F(DetailWindowTest, AgeSexAndPrizeMoneyOfOtherRecords)
{
    const struct
    {
        int umaban;
        const char16_t* age;
        const char16_t* prize;
    } cases[] = {
        {2, u"10歳　ｾﾝ", u"0"}, // age 10
        {5, u"歳　牝", u"0"},   // age 00
        {3, u"歳　", u"0"},     // no horse row: the reset record
        {4, u"歳　", u"0"},     // texts Null
    };
    // Uses a HorseView over standalone grids instead of a window, so read_uma is checked on its
    // own, one record after another on the same grids.
    rfpro::HorseGrids grids;
    rfpro::HorseView view(grids.profile, grids.training, grids.races, grids.totals);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umaban);
        // Reading records with no horse row or with Null texts must not throw.
        ASSERT_NO_THROW(view.read_uma(runner(c.umaban)));
        EXPECT_EQ(grids.profile.text(2, 1), text(c.age));
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(grids.profile.text(4, row), text(c.prize));
    }
}

// Each block takes four rows; columns 2 to 8 of each row are trimmed and compared as one
// "|"-joined line.
TEST_F(DetailWindowTest, PastRacesTextsOfFiveBlocks)
{
    open(1);
    const QStringList expected = {
        // Race 1: a win; the winner's line names the runner-up in brackets.
        u"2001.12.22|ＧⅠオープン(国際)(指)|武豊|16頭|◎|1番人気|（ニバンテ）"_s,
        u"中山 芝2500|有馬記念|1kg減|3枠 5番||1着|M ⑤-12-5 -1   最内"_s,
        u"右-B-外  5R|57.0kg|池江|国際|↑|着差　1-1/2|1分34秒5"_s,
        u"晴･良|480  +02|B|9.9倍||ﾀｲﾑ差 0.5秒|35.4-34.9"_s,
        u"2001.11.24|500万下|武豊|16頭|　|3番人気|カッタウマ"_s,
        u"京都 ダ1800|一般||3枠 5番||3着|M 3 -3 -2 -2   中　"_s,
        u"左-外  12R|56.0kg|池江|||着差　ｸﾋﾞ|1分34秒5"_s,
        u"晴･良|480  +02||10.0倍||ﾀｲﾑ差 0.2秒|35.4-35.0"_s,
        u"2001.10.27|500万下|武豊|16頭|　|5番人気|（マケタウマ）"_s,
        u"福島 芝1600|一般||3枠 5番||1着|M 3 -3 -2 -2   中　"_s,
        u"タスキ  1R|56.0kg|池江|||着差　|1分34秒5"_s,
        u"晴･良|480  +02||12.3倍||ﾀｲﾑ差 0.4秒|35.4-35.2"_s,
        // Race 4: no popularity, so no result.
        u"2001.09.30|500万下|武豊|16頭|　||ライバルホース"_s,
        u"新潟 芝1600|一般||3枠 5番|||"_s,
        u"C  10R|56.0kg|池江||||"_s,
        u"晴･良|480  +02|||||"_s,
        // Race 5: win odds 0.
        u"2001.08.05|500万下|武豊|16頭|　|2番人気|ライバルホース"_s,
        u"札幌 芝1600|一般||3枠 5番||2着|M 3 -3 -2 -2   中　"_s,
        u"9R|56.0kg|池江|||着差　ｸﾋﾞ|1分34秒5"_s,
        u"晴･良|480  +02||9999.9倍||ﾀｲﾑ差 0.3秒|35.4-35.2"_s,
    };
    for (int row = 1; row <= 20; ++row)
        EXPECT_EQ(raceRow(row), expected[row - 1]) << "row " << row;
    // The margin of a race with neither whole lengths nor a fraction is the bare caption.
    EXPECT_EQ(races().text(7, 11), u"着差　"_s);
}

TEST_F(DetailWindowTest, PastRacesColours)
{
    open(1);
    const struct
    {
        const char* what;
        int col, row;
        ColorRef fore;
    } cells[] = {
        {"popularity 1", 7, 1, kBlue},        {"popularity 3", 7, 5, kBlack},
        {"popularity 2", 7, 17, kBlue},       {"finish 1", 7, 2, kBlue},
        {"finish 3", 7, 6, kBlack},           {"finish 2", 7, 18, kBlue},
        {"odds 99", 5, 4, kRed},              {"odds 100", 5, 8, kBlack},
        {"odds 0", 5, 20, kBlack},            {"last furlongs 349", 8, 4, kRed},
        {"last furlongs 350", 8, 8, kBlack},  {"winner by 5", 7, 4, kMagenta},
        {"winner by 4", 7, 12, kBlack},       {"loser by 2", 7, 8, kMagenta},
        {"loser by 3", 7, 20, kBlack},
    };
    for (const auto& c : cells)
        EXPECT_EQ(races().foreColor(c.col, c.row), c.fore) << c.what;
    // The venue line: white on green for turf, on grey otherwise.
    EXPECT_EQ(races().backColor(2, 2), RGB(0, 128, 0));
    EXPECT_EQ(races().backColor(2, 6), RGB(128, 128, 128));
    EXPECT_EQ(races().foreColor(2, 6), kWhite);
}

TEST_F(DetailWindowTest, SevenPastRacesShowTheFiveNewest)
{
    // Horse 2 has seven past races; the blocks must hold the five newest, newest first.
    open(2);
    QStringList names;
    for (int block = 1; block <= 5; ++block)
        names << races().text(2, 4 * block - 3) + u' ' + TrimSpaces(races().text(3, 4 * block - 2));
    EXPECT_EQ(names, (QStringList{u"2001.12.23 シンネンハイ"_s, u"2001.11.10 レース11"_s, u"2001.09.15 アイダノレース"_s,
                                  u"2001.09.10 レース09"_s, u"2001.07.10 レース07"_s}));
    EXPECT_EQ(races().text(1, 2) + races().text(1, 3), u"前走"_s);
}

TEST_F(DetailWindowTest, TrainingPanelAndComment)
{
    rfpro::UMADTL_frm& window = open(1);
    QStringList rows;
    for (int row = 1; row <= 3; ++row) {
        // Each of the three training rows is read as sixteen "|"-joined cells; column 16 holds the
        // mark.
        QStringList cells;
        for (int col = 1; col <= 16; ++col)
            cells << training().text(col, row);
        rows << cells.join(u'|');
    }
    EXPECT_EQ(rows, (QStringList{
                        u"武豊|追切|02.01.03|美浦|W|良|----|98.0|82.1|66.3|51.8|38.2|12.6|5|一杯|◎"_s,
                        u"助手|前回|02.01.03|美浦|W|良|----|98.0|82.1|66.3|51.8|38.2|12.6|5|一杯|"_s,
                        u"武豊||02.01.03|美浦|W|良|----|98.0|82.1|66.3|51.8|38.2|12.6|5|一杯|↑"_s,
                    }));
    EXPECT_EQ(TrimSpaces(window.Label1->text()), u"動き良く仕上がり上々"_s);
}

TEST_F(DetailWindowTest, SwitchingToAnEmptyRecordLeavesNothingOfTheFirst)
{
    rfpro::UMADTL_frm& window = open(1);
    // The first runner's last block is filled, so the emptiness checked after the switch proves
    // that the old values were cleared.
    ASSERT_FALSE(races().text(2, 20).isEmpty());
    clickButton(3); // an entry without a horse row and with blank training
    EXPECT_EQ(window.selection().umaban, 3);

    EXPECT_TRUE(window.Label2->text().isEmpty());
    EXPECT_TRUE(TrimSpaces(window.Label1->text()).isEmpty());
    for (int row = 1; row <= 3; ++row) {
        for (int col = 2; col <= 8; col += 2) {
            const QString expected = col == 4 ? u"0"_s : col == 2 && row == 1 ? u"歳　"_s : QString();
            EXPECT_EQ(profile().text(col, row), expected) << col << "," << row;
        }
        for (int col = 1; col <= 16; ++col)
            EXPECT_TRUE(training().text(col, row).isEmpty()) << col << "," << row;
    }
    for (int row = 1; row <= 20; ++row) {
        EXPECT_TRUE(totals().text(2, row).isEmpty()) << row;
        // The totals keep "－" in the dirt column on rows that do not compare surfaces, as for a
        // full record.
        EXPECT_EQ(totals().text(3, row), rfpro::TotalsRowComparesSurfaces(row) ? QString() : u"－"_s) << row;
        for (int col = 2; col <= 8; ++col)
            EXPECT_TRUE(races().text(col, row).isEmpty()) << col << "," << row;
    }
    // The block background colours are restored, not left blank, after the switch.
    for (int block = 1; block <= 5; ++block)
        EXPECT_EQ(races().backColor(2, 4 * block - 2), rfpro::BlockColor(block)) << block;
}

TEST_F(DetailWindowTest, NullColumnsShowEmpty)
{
    rfpro::UMADTL_frm& window = open(4);
    EXPECT_TRUE(window.Label2->text().isEmpty());
    EXPECT_TRUE(window.Label1->text().isEmpty());
    EXPECT_TRUE(profile().text(8, 1).isEmpty());
    EXPECT_TRUE(totals().text(2, 3).isEmpty());
    // Its one past race has a code and nothing else: the block shows only its fixed parts.
    EXPECT_EQ(raceRow(1), u"..|||頭|　||"_s);
    EXPECT_EQ(raceRow(5), u"||||||"_s);
    EXPECT_TRUE(training().text(1, 1).isEmpty());
    EXPECT_TRUE(training().text(2, 1).isEmpty());
}

TEST_F(DetailWindowTest, RunnerButtonsOfATwelveRunnerRace)
{
    open(1);
    const struct
    {
        ColorRef face;
        ColorRef caption;
    } frames[rfpro::test::kDetailRunners] = {
        {kWhite, kBlack},          {kWhite, kBlack},           {kBlack, kWhite},         {kBlack, kWhite},
        {kRed, kBlack},            {kRed, kBlack},             {kBlue, kWhite},          {RGB(255, 255, 0), kBlack},
        {RGB(0, 255, 0), kBlack},  {RGB(255, 128, 0), kBlack}, {kMagenta, kBlack},       {RGB(238, 238, 238), kBlack},
    };
    for (int n = 1; n <= rfpro::kRunnerButtons; ++n) {
        SCOPED_TRACE(n);
        if (n <= rfpro::test::kDetailRunners) {
            EXPECT_EQ(buttons().buttonText(n, 1), QString::number(n));
            EXPECT_FALSE(buttons().isLocked(n, 1));
            EXPECT_EQ(buttons().buttonColor(n, 1), frames[n - 1].face);
            EXPECT_EQ(buttons().buttonTextColor(n, 1), frames[n - 1].caption);
        } else {
            EXPECT_TRUE(buttons().buttonText(n, 1).isEmpty());
            // Buttons past the last runner have no caption, are locked and keep the uncoloured
            // face.
            EXPECT_TRUE(buttons().isLocked(n, 1));
            EXPECT_EQ(buttons().buttonColor(n, 1), rfpro::kUncolouredFace);
        }
    }

    // Button 13 is locked, so clicking it leaves horse 1 on display.
    clickButton(13);
    EXPECT_EQ(m_window->selection().umaban, 1);
    EXPECT_EQ(TrimSpaces(m_window->Label2->text()), u"ミライノツバサ"_s);

    // Button 5 shows horse 5 everywhere; the buttons stay as they are.
    clickButton(5);
    EXPECT_EQ(m_window->selection().umaban, 5);
    EXPECT_EQ(TrimSpaces(m_window->Label2->text()), u"ゼロサイ"_s);
    EXPECT_EQ(profile().text(2, 1), u"歳　牝"_s);
    EXPECT_TRUE(totals().text(2, 1).isEmpty());
    EXPECT_TRUE(races().text(2, 1).isEmpty());
    EXPECT_EQ(training().text(16, 1), u"◎"_s);
    EXPECT_TRUE(training().text(1, 2).isEmpty());
    EXPECT_EQ(TrimSpaces(m_window->Label1->text()), u"平凡"_s);
    EXPECT_EQ(buttons().buttonText(5, 1), u"5"_s);
    EXPECT_EQ(buttons().buttonColor(5, 1), kRed);
}

TEST_F(DetailWindowTest, BlindCardLetsFewerButtonsAnswerThanAreColoured)
{
    handOver(true);
    // The blind card answers for seven runners while the race has twelve horses.
    ASSERT_EQ(m_handed.shownRunners, 7);
    ASSERT_EQ(m_handed.horses.size(), rfpro::test::kDetailRunners);
    open(1);
    for (int n = 1; n <= rfpro::test::kDetailRunners; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(buttons().buttonText(n, 1), n <= 7 ? QString::number(n) : QString());
        EXPECT_EQ(buttons().isLocked(n, 1), n > 7);
        // Buttons 8 to 12 stay coloured, but they are blank and locked.
        EXPECT_NE(buttons().buttonColor(n, 1), rfpro::kUncolouredFace);
    }
    // Clicking a locked button keeps horse 1; an answering one switches.
    clickButton(8);
    EXPECT_EQ(m_window->selection().umaban, 1);
    clickButton(7);
    EXPECT_EQ(m_window->selection().umaban, 7);
}

TEST_F(DetailWindowTest, DetailButtonOfTheCardOpensTheWindowModallyAndBackKeepsItsPosition)
{
    rfpro::MAIN_FRM main;
    ASSERT_TRUE(rfpro::ShowForm(&main));
    QApplication::processEvents();
    // Clicks the race option at index 10; row 3 of the card then gives the horse number in column
    // 2.
    QTest::mouseClick(main.OptRace[10], Qt::LeftButton);
    CellModel& card = *main.Spread1V2->cellModel();
    const int row = 3;
    const int umaban = card.text(2, row).toInt();

    QString title;
    QString name;
    QSize client;
    bool modal = false;
    int shown = 0;
    // The click on the card opens the window modally, and the click does not return until it
    // closes; this timer runs inside that modal loop, records what it sees, moves the window and
    // leaves through the back entry.
    QTimer::singleShot(0, [&] {
        auto* detail = qobject_cast<rfpro::UMADTL_frm*>(QApplication::activeModalWidget());
        if (!detail) {
            ADD_FAILURE() << "no detail window";
            // Closing any other modal widget lets the click return instead of blocking the test.
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        modal = detail->isModal();
        shown = detail->selection().umaban;
        title = detail->windowTitle();
        name = TrimSpaces(detail->Label2->text());
        client = detail->clientArea()->size();
        detail->move(120, 80);
        detail->findChild<QAction*>(u"modoru"_s)->trigger();
    });
    const QRect cell = main.Spread1V2->visualRect(card.cellIndex(1, row));
    QTest::mouseClick(main.Spread1V2->viewport(), Qt::LeftButton, {}, cell.center());

    EXPECT_EQ(shown, umaban);
    EXPECT_TRUE(modal);
    EXPECT_EQ(title, u"競走馬詳細情報"_s);
    EXPECT_EQ(name, rfpro::test::HorseDay::name(umaban));
    EXPECT_EQ(client, QSize(890, 450));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The position is saved in twips: 120 pixels × 15 twips per pixel = 1800.
    EXPECT_EQ(rfpro::ReadSetting(u"UMADTL_frm"_s, u"Left"_s, QString()).toInt(), 120 * 15);
    EXPECT_EQ(rfpro::ReadSetting(u"UMADTL_frm"_s, u"Top"_s, QString()).toInt(), 80 * 15);
    EXPECT_TRUE(m_sink.texts.isEmpty()) << m_sink.texts.join(u'\n').toStdString();
}

TEST_F(DetailWindowTest, HorseCommandPrintsWhatTheWindowShows)
{
    rfpro::UMADTL_frm& window = open(1);
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    ASSERT_EQ(rfpro::PrintShownHorse(u"中山"_s, 11, 1, outStream, errStream), 0) << err.toStdString();
    outStream.flush();
    const QStringList lines = out.split(u'\n');
    ASSERT_EQ(lines.size(), 1 + 1 + 3 + 1 + 20 + 1 + 20 + 1 + 3 + 1 + 1); // the last line ends the output
    EXPECT_EQ(lines[0], window.Label2->text());
    QStringList profileRow;
    for (int col = 1; col <= 8; ++col)
        profileRow << shown(profile(), col, 1);
    EXPECT_EQ(lines[2], profileRow.join(u'\t'));
    EXPECT_EQ(lines[6], u"成績トータル\t  5.  3.  0. 12\t－"_s);
    QStringList raceLine;
    for (int col = 1; col <= 8; ++col)
        raceLine << shown(races(), col, 4);
    EXPECT_EQ(lines[30], raceLine.join(u'\t'));
    EXPECT_TRUE(lines[48].startsWith(u"武豊\t追切\t02.01.03"_s));
    EXPECT_EQ(lines[51], window.Label1->text());
    // The view's own lines are the printed output without that last empty line.
    EXPECT_EQ(window.horseView().lines(), lines.mid(0, lines.size() - 1));

    // A venue, race or runner that is not there is said; the arguments themselves are the
    // command table's (tests/app).
    const struct
    {
        QString venue;
        int race, umaban;
    } failures[] = {{u"東京"_s, 11, 1}, {u"中山"_s, 10, 1}, {u"中山"_s, 11, 13}};
    for (const auto& f : failures) {
        QString message;
        QTextStream messageStream(&message);
        EXPECT_EQ(rfpro::PrintShownHorse(f.venue, f.race, f.umaban, outStream, messageStream), 1)
            << f.venue.toStdString() << f.race << ' ' << f.umaban;
        messageStream.flush();
        EXPECT_FALSE(message.isEmpty());
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Font substitutions are installed before any test builds a window.
    rfpro::InstallFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
