// SPDX-License-Identifier: GPL-3.0-or-later
// Every grid cell legible on the largest day: the main window and the horse detail window are
// drawn offscreen for every race and runner of the maximal sample day, with real odds and
// payouts as wide as the service sends, and the smallest font each cell was drawn in is checked.
// Figures keep the grid's own size; names and labels may shrink to no less than 80 % of it.

#include "core/appstate.h"
#include "db/store.h"
#include "import/dayimport.h"
#include "support/appfolder.h"
#include "ui/detail/detailwindow.h"
#include "ui/forms/desktop.h"
#include "ui/forms/forms.h"
#include "ui/grid/gridview.h"
#include "ui/main/mainwindow.h"
#include "ui/main/raceview.h"
#include "ui/main/navigation.h"
#include "ui/grid/gridhelpers.h"
#include "ui/main/racecard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Numbers and what joins them: horse numbers, odds, weights, payouts, dates, combinations.
bool IsFigure(const QString& text)
{
    static const QRegularExpression figure(u"^[0-9０-９.,:+\\-> 　]+$"_s);
    return figure.match(text).hasMatch();
}

class CellFonts : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new rfpro::test::AppFolder;
        ASSERT_TRUE(s_folder->supplyDatabase(QStringLiteral(RFPRO_SUPPLIED_DB)));
        const QString archives = rfpro::gAppPath + u"翠馬路データ/"_s;
        ASSERT_TRUE(QDir().mkpath(archives));
        ASSERT_TRUE(QDir().mkpath(rfpro::gAppPath + u"dat"_s));
        for (const QString& name : {u"hb020105.LZH"_s, u"j020105.LZH"_s})
            ASSERT_TRUE(QFile::copy(QStringLiteral(RFPRO_SAMPLE_DIR) + u"/maximal/"_s + name, archives + name));
        rfpro::OpenDb();
        ASSERT_EQ(rfpro::ImportDay(u"hb020105.LZH"_s, rfpro::NoProgress()), rfpro::DayImportResult::Imported);
        storeWidestDownloads();
    }
    static void TearDownTestSuite()
    {
        rfpro::gDb.reset();
        delete s_folder;
    }

    // Real odds of four digits before the point and payouts of the widths the service gives for
    // each bet type, with the highest horse numbers: the widest texts the two grids can get.
    static void storeWidestDownloads()
    {
        using rfpro::gDb;
        gDb->execute(u"INSERT INTO K_odds(RACECD, ymd, basyo, rno, umaban, kaisu, odds) "
                     "SELECT d.RACECD, m.kaisaibi, d.basyo, CAST(substr(d.RACECD, 11, 2) AS INTEGER), r.umaban, 1, "
                     "1000 + r.umaban * 50.5 FROM W_DEN1 d JOIN W_DEN2 r ON r.RACECD = d.RACECD, T_kaisaibiM m"_s);
        gDb->execute(u"INSERT INTO K_seiseki(ymd, basyo, rno, RACECD, tanno1, tanhaito1, fukno1, fukhaito1, "
                     "fukno2, fukhaito2, fukno3, fukhaito3, wakno1, wakhaito1, umano1, umahaito1, widno1, widhaito1, "
                     "widno2, widhaito2, widno3, widhaito3, ut1, uthaito1, f31, f3haito1, t31, t3haito1, yosoumaren) "
                     "SELECT m.kaisaibi, d.basyo, CAST(substr(d.RACECD, 11, 2) AS INTEGER), d.RACECD, "
                     "18, 12340, 18, 2890, 17, 3450, 16, 4120, '88', 23450, '1718', 123450, '1718', 34560, "
                     "'1618', 45670, '1617', 56780, '1817', 234560, '161718', 1234560, '181716', 12345670, 2010 "
                     "FROM W_DEN1 d, T_kaisaibiM m"_s);
    }

    // Cells of `grid` drawn smaller than the rules allow, one line each.
    static QStringList tooSmall(const rfpro::GridView& grid, const QString& where)
    {
        QStringList found;
        const double full = grid.font().pointSizeF();
        for (const auto& [cell, size] : grid.drawnPointSizes()) {
            const QString text = grid.cellModel()->data(grid.cellModel()->cellIndex(cell.first, cell.second),
                                                        Qt::DisplayRole).toString();
            const bool figure = IsFigure(text);
            if (size < (figure ? full : 0.8 * full)) {
                found << where + u' ' + grid.objectName() + u" col "_s + QString::number(cell.first) + u" row "_s
                             + QString::number(cell.second) + u" \""_s + text + u"\" "_s + QString::number(size)
                             + u" of "_s + QString::number(full) + (figure ? u" (figure)"_s : QString());
            }
        }
        return found;
    }

    // The client size ShowForm gives, without ShowForm's modal loop.
    static void showSized(QWidget* window, rfpro::Form& form)
    {
        form.clientArea()->setFixedSize(rfpro::ClientSizeFor(window->objectName()));
        window->adjustSize();
        window->show();
    }

    static rfpro::test::AppFolder* s_folder;
};

rfpro::test::AppFolder* CellFonts::s_folder = nullptr;

TEST_F(CellFonts, FiguresKeepTheGridFontAndNamesShrinkByAFifthAtMost)
{
    rfpro::MAIN_FRM window;
    ASSERT_TRUE(window.Form_Load());
    showSized(&window, window);
    window.Form_Activate();
    QStringList problems;
    int races = 0;
    int runners = 0;
    for (int v = 0; v < 3; ++v) {
        ASSERT_TRUE(window.OptKaisai[std::size_t(v)]->isVisible());
        window.OptKaisai_Click(v);
        for (int r = 0; r < 12; ++r) {
            ASSERT_TRUE(window.OptRace[std::size_t(r)]->isEnabled());
            window.OptRace_Click(r);
            ++races;
            const QString race = window.OptKaisai[std::size_t(v)]->text() + QString::number(r + 1) + u'R';
            for (rfpro::GridView* grid : {window.Spread1V2, window.Spread3V2, window.vaSpread1})
                grid->clearDrawnPointSizes();
            window.grab();
            for (rfpro::GridView* grid : {window.Spread1V2, window.Spread3V2, window.vaSpread1})
                problems << tooSmall(*grid, race);
            rfpro::RaceSelection runner = window.raceView().shown();
            runner.umaban = rfpro::GetCellText(*window.Spread1V2->cellModel(), rfpro::kUmabanCol, 2).toInt();
            rfpro::UMADTL_frm detail(runner, &window);
            ASSERT_TRUE(detail.Form_Load());
            showSized(&detail, detail);
            for (int umaban = 1; umaban <= runner.shownRunners; ++umaban) {
                detail.vaSpreadBt_ButtonClicked(umaban, 1);
                const auto grids = {detail.Spread1, detail.Spread2, detail.Spread3, detail.vaSpread2, detail.vaSpreadBt};
                for (rfpro::GridView* grid : grids)
                    grid->clearDrawnPointSizes();
                detail.grab();
                for (rfpro::GridView* grid : grids)
                    problems << tooSmall(*grid, race + QString::number(umaban));
                ++runners;
            }
        }
    }
    EXPECT_EQ(races, 36);
    EXPECT_EQ(runners, 36 * 18);
    problems.removeDuplicates();
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " cells:\n" << problems.join(u'\n').toStdString();
}

// At the card's design size a decimal point reads as a point, not a comma: it does not hang
// below the digits beside it. Every 斤量 of the first race is looked at as drawn: the lowest row
// of ink in the cell must hold more than the point (the digits' feet are there too).
TEST_F(CellFonts, ADecimalPointSitsOnTheDigitsBaseline)
{
    rfpro::MAIN_FRM window;
    ASSERT_TRUE(window.Form_Load());
    showSized(&window, window);
    window.Form_Activate();
    window.OptKaisai_Click(0);
    window.OptRace_Click(0);
    rfpro::GridView* card = window.Spread1V2;
    const QImage image = card->grab().toImage();
    int looked = 0;
    for (int row = rfpro::kCardFirstRunnerRow; row <= rfpro::kCardLastRunnerRow; ++row) {
        const QString text = rfpro::GetCellText(*card->cellModel(), rfpro::kWeightCol, row);
        if (!text.contains(u'.'))
            continue;
        ++looked;
        const QRect cell = card->visualRect(card->cellModel()->cellIndex(rfpro::kWeightCol, row))
                               .translated(card->viewport()->mapTo(card, QPoint(0, 0)))
                               .adjusted(1, 1, -1, -1);
        const QColor back = image.pixelColor(cell.right() - 1, cell.top() + 1);
        const auto ink = [&](int x, int y) {
            const QColor c = image.pixelColor(x, y);
            return std::abs(c.lightness() - back.lightness()) > 60;
        };
        int bottom = -1;
        int inkAtBottom = 0;
        for (int y = cell.bottom(); y >= cell.top() && bottom < 0; --y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                if (ink(x, y)) {
                    bottom = y;
                    ++inkAtBottom;
                }
            }
        }
        EXPECT_GT(inkAtBottom, 3) << "row " << row << " \"" << text.toStdString() << "\": only the point reaches row "
                                  << bottom;
    }
    EXPECT_GT(looked, 0);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    rfpro::PrepareDesktop();
    rfpro::gTwipsPerPixelX = rfpro::twipsPerPixelForDpi(QApplication::primaryScreen()->logicalDotsPerInchX());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
