// SPDX-License-Identifier: GPL-3.0-or-later
// The window "妙味馬一覧" on an imported sample day: before and after real odds arrive, the flagged
// runners and every runner, and a click on a runner; by expected value under an adopted fitted
// theory.

#include "theory/theorystore.h"
#include "ui/forms/desktop.h"
#include "ui/grid/gridview.h"
#include "ui/value/valuegrid.h"
#include "ui/value/valuewindow.h"

#include "support/importedday.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using rfpro::CellModel;

namespace {

class ValueWindow : public rfpro::test::ImportedDayTest
{
protected:
    void SetUp() override
    {
        importDay(false);
        m_window = std::make_unique<rfpro::ValueList_frm>();
        m_window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        m_window.reset();
        ImportedDayTest::TearDown();
    }
    CellModel& grid() { return *m_window->grdValue->cellModel(); }
    QString row(int r)
    {
        QStringList cells;
        for (int col = 1; col <= rfpro::kValueColumns; ++col)
            cells << grid().text(col, r);
        return cells.join(u'|');
    }

    std::unique_ptr<rfpro::ValueList_frm> m_window;
};

TEST_F(ValueWindow, BeforeTheRealOddsItSaysHowToGetThem)
{
    m_window->refresh();
    EXPECT_EQ(m_window->lblSummary->text(), u"リアル単勝がまだありません。メイン画面の「単勝」で取得してください。"_s);
    EXPECT_EQ(grid().maxRows(), 1);
    EXPECT_EQ(row(1), u"場所|R|馬番|馬名|予想単勝|リアル単勝|乖離|総合順位|判定"_s);
}

TEST_F(ValueWindow, ListsTheFlaggedRunnersOrAllAndAClickAsksForTheRace)
{
    storeRace11RealOdds();
    m_window->refresh();
    EXPECT_TRUE(m_window->lblSummary->text().startsWith(u"妙味あり 1頭・過剰人気 1頭（リアル単勝"_s));
    ASSERT_EQ(grid().maxRows(), 3);
    EXPECT_TRUE(row(2).startsWith(u"中山|11|"_s + QString::number(m_byRank[1]) + u'|'));
    EXPECT_TRUE(row(2).endsWith(u"|2.00|1|妙味あり"_s)) << row(2).toStdString();
    EXPECT_TRUE(row(3).endsWith(u"|0.50|10|過剰人気"_s)) << row(3).toStdString();
    EXPECT_NE(grid().backColor(rfpro::kValueFlagCol, 2), grid().backColor(rfpro::kValueFlagCol, 3));

    QSignalSpy chosen(m_window.get(), &rfpro::ValueList_frm::raceChosen);
    rfpro::GridView* view = m_window->grdValue;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(grid().cellIndex(4, 3)).center());
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toString(), u"中山"_s);
    EXPECT_EQ(chosen[0][1].toInt(), 11);
    // The title row asks for nothing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(grid().cellIndex(4, 1)).center());
    EXPECT_EQ(chosen.size(), 1);

    m_window->chkAll->setChecked(true);
    const int runners = db().snapshot(u"SELECT count(*) FROM W_DEN2"_s).field(0).toInt();
    EXPECT_EQ(grid().maxRows(), runners + 1);
    bool scratched = false;
    for (int r = 2; r <= grid().maxRows(); ++r)
        scratched = scratched || row(r).endsWith(u"|取消||2|"_s);
    EXPECT_TRUE(scratched);
}

TEST_F(ValueWindow, ByExpectedValueUnderAnAdoptedFittedTheory)
{
    storeRace11RealOdds();
    m_window->cboOrder->setCurrentIndex(1);
    // 標準 has no probabilities: the line says what is needed.
    EXPECT_TRUE(m_window->lblSummary->text().startsWith(u"期待値には、重みを履歴から推定した理論の採用が要ります"_s));
    EXPECT_EQ(grid().maxRows(), 1);

    // A runner's chance in proportion to 1 / its predicted odds.
    rfpro::theory::Theory t{u"人気順"_s, {{u"予想単勝"_s, rfpro::theory::Transform::Log, {}, -1}}};
    t.fittedOn = u"20010105-20011228"_s;
    QString error;
    ASSERT_TRUE(rfpro::theory::SaveTheory(t, &error)) << error.toStdString();
    rfpro::theory::Adopt(t.name, rfpro::Shape::Standard());
    m_window->refresh();
    double sum = 0;
    std::map<int, double> predicted;
    for (auto rows = db().snapshot(u"SELECT d.umaban, o.odds FROM W_DEN2 d JOIN K_odds o ON o.RACECD = d.RACECD "
                                   "AND o.umaban = d.umaban AND o.kaisu = 0 JOIN W_DEN1 r ON r.RACECD = d.RACECD "
                                   "WHERE r.basyo = '中山' AND CAST(r.RACE AS INTEGER) = 11"_s);
         !rows.eof(); rows.moveNext()) {
        predicted[rows.field(0).toInt()] = rows.field(1).toDouble();
        sum += 1 / rows.field(1).toDouble();
    }
    // Only the card's first runner, at twice its predicted odds, returns more than it costs:
    // 200 / sum yen on average; every other runner at its predicted odds returns 100 / sum.
    ASSERT_GT(sum, 1.0);
    ASSERT_LT(sum, 2.0);
    EXPECT_TRUE(m_window->lblSummary->text().startsWith(u"期待値100円以上 1頭"_s)) << m_window->lblSummary->text().toStdString();
    ASSERT_EQ(grid().maxRows(), 2);
    EXPECT_TRUE(row(2).startsWith(u"中山|11|"_s + QString::number(m_byRank[1]) + u'|'));
    EXPECT_FALSE(grid().isColumnHidden(rfpro::kValueExpectedCol));
    EXPECT_EQ(grid().text(rfpro::kValueExpectedCol, 1), u"期待値"_s);
    EXPECT_EQ(grid().text(rfpro::kValueExpectedCol, 2), QString::number(200 / sum, 'f', 0) + u"円"_s);
    EXPECT_EQ(grid().text(rfpro::kValueProbabilityCol, 2),
              QString::number(100 / predicted[m_byRank[1]] / sum, 'f', 1) + u"%"_s);
    // All runners with an expected value, highest first: every one with real odds, not scratched.
    m_window->chkAll->setChecked(true);
    EXPECT_EQ(grid().maxRows(), 1 + int(predicted.size()) - 2);
    EXPECT_TRUE(grid().text(rfpro::kValueExpectedCol, grid().maxRows()).startsWith(QString::number(50 / sum, 'f', 0)));
    // Back to the gap: as before.
    m_window->cboOrder->setCurrentIndex(0);
    EXPECT_TRUE(grid().isColumnHidden(rfpro::kValueExpectedCol));
    EXPECT_TRUE(m_window->lblSummary->text().startsWith(u"妙味あり 1頭・過剰人気 1頭"_s));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    rfpro::InstallFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
