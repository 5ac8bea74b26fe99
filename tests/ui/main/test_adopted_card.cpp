// SPDX-License-Identifier: GPL-3.0-or-later
// The race card under an adopted theory, on an imported sample day whose 中山 race 11 has real
// odds (storeRace11RealOdds): the column マイ指数 beside 総合計 with the theory's values, the theory
// named under the card and on the printed card, the estimated win probability and the expected
// value in the tooltips; 標準 gives back the card as it was.

#include "print/cardrace.h"
#include "theory/theorystore.h"
#include "ui/forms/forms.h"
#include "ui/grid/gridview.h"
#include "ui/main/mainwindow.h"
#include "ui/main/racecard.h"
#include "ui/main/racecardtips.h"
#include "ui/main/raceview.h"
#include "ui/print/cardfill.h"

#include "support/importedday.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace rfpro;

namespace {

class AdoptedCard : public test::ImportedDayTest
{
protected:
    void SetUp() override
    {
        importDay(false);
        storeRace11RealOdds();
        gTwipsPerPixelX = 15;
        m_window = std::make_unique<MAIN_FRM>();
        ASSERT_TRUE(ShowForm(m_window.get()));
        QApplication::processEvents();
        m_window->ShowRaceOf(u"中山"_s, 11);
        // The runners' predicted odds by horse number.
        auto rows = db().snapshot(u"SELECT d.umaban, o.odds FROM W_DEN2 d JOIN K_odds o ON o.RACECD = d.RACECD "
                                  "AND o.umaban = d.umaban AND o.kaisu = 0 WHERE d.RACECD = ?"_s,
                                  {code()});
        for (; !rows.eof(); rows.moveNext())
            m_predicted[rows.field(0).toInt()] = rows.field(1).toDouble();
    }
    void TearDown() override
    {
        m_window.reset();
        ImportedDayTest::TearDown();
    }
    CellModel& card() { return *m_window->Spread1V2->cellModel(); }
    QString code() { return m_window->raceView().shown().race.code(); }
    QString tip(int col, int row) { return RaceCardToolTip(card(), code(), col, row); }
    // Popularity as a theory: -log(predicted odds), so that a runner's chance is in proportion to
    // 1 / its predicted odds; fitted or not as asked.
    void adoptPopularity(bool fitted)
    {
        theory::Theory t{u"人気順"_s, {{u"予想単勝"_s, theory::Transform::Log, {}, -1}}};
        if (fitted)
            t.fittedOn = u"20010105-20011228"_s;
        QString error;
        ASSERT_TRUE(theory::SaveTheory(t, &error)) << error.toStdString();
        theory::Adopt(t.name, Shape::Standard());
        m_window->ShowRaceOf(u"中山"_s, 11);
    }
    double probability(int umaban)
    {
        double sum = 0;
        for (const auto& [n, odds] : m_predicted)
            sum += 1 / odds;
        return 1 / m_predicted.at(umaban) / sum;
    }

    std::unique_ptr<MAIN_FRM> m_window;
    std::map<int, double> m_predicted;
};

TEST_F(AdoptedCard, MyIndexStandsBesideTheTotalAndStandardRestoresTheCard)
{
    const QStringList before = m_window->raceView().lines();
    ASSERT_TRUE(card().isColumnHidden(kMyIndexCol));
    EXPECT_FALSE(m_window->lblTheory->isVisible());

    adoptPopularity(false);
    EXPECT_FALSE(card().isColumnHidden(kMyIndexCol));
    // Shown right after 総合計 (the view's place kTotalCol counts from 0).
    EXPECT_EQ(m_window->Spread1V2->horizontalHeader()->visualIndex(kMyIndexCol - 1), kTotalCol);
    EXPECT_EQ(card().text(kMyIndexCol, 1), u"マイ指数"_s);
    const int shown = m_window->raceView().shown().shownRunners;
    ASSERT_GT(shown, 3);
    for (int row = kCardFirstRunnerRow; row < kCardFirstRunnerRow + shown; ++row) {
        const int umaban = card().text(kUmabanCol, row).toInt();
        EXPECT_EQ(card().text(kMyIndexCol, row), QString::number(-std::log(m_predicted.at(umaban)), 'g', 4));
    }
    const QStringList cardLines = m_window->raceView().cardLines();
    EXPECT_TRUE(cardLines[0].contains(u"総合計\tマイ指数\t予想単勝"_s)) << cardLines[0].toStdString();
    EXPECT_TRUE(m_window->lblTheory->isVisible());
    EXPECT_EQ(m_window->lblTheory->text(), u"理論「人気順」"_s);
    EXPECT_TRUE(m_window->raceView().lines().contains(u"理論「人気順」"_s));
    // The real odds stay in view at the designed size: the columns narrowed to make room.
    const QRect real = m_window->Spread1V2->visualRect(card().cellIndex(kRealOddsCol, 2));
    EXPECT_LE(real.right(), m_window->Spread1V2->viewport()->width());

    // The printed card names the theory, marks by its order and prints its value.
    const CardRace printed = ReadCardRace(m_window->chosenRace());
    EXPECT_TRUE(printed.adoption.contains(u"理論「人気順」"_s));
    const auto favourite = std::min_element(m_predicted.begin(), m_predicted.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const CardRunner& r : printed.runners) {
        EXPECT_FALSE(r.myIndex.isEmpty());
        if (r.number == favourite->first) {
            EXPECT_EQ(r.mark, u"◎"_s);
        }
    }

    // Another shape is named too; 標準 with the standard shape names nothing.
    theory::Adopt(u"標準"_s, *Shape::Parse(u"quinella=2x5"_s, nullptr));
    m_window->ShowRaceOf(u"中山"_s, 11);
    EXPECT_TRUE(card().isColumnHidden(kMyIndexCol));
    EXPECT_TRUE(m_window->lblTheory->text().startsWith(u"買い目 quinella=2x5"_s)) << m_window->lblTheory->text().toStdString();
    theory::Adopt(u"標準"_s, Shape::Standard());
    m_window->ShowRaceOf(u"中山"_s, 11);
    EXPECT_TRUE(card().isColumnHidden(kMyIndexCol));
    EXPECT_FALSE(m_window->lblTheory->isVisible());
    EXPECT_EQ(m_window->raceView().lines(), before);
    EXPECT_TRUE(ReadCardRace(m_window->chosenRace()).adoption.isEmpty());
}

TEST_F(AdoptedCard, AFittedTheoryGivesTheWinProbabilityAndTheExpectedValue)
{
    adoptPopularity(false);
    // Weights set by hand make no probability.
    EXPECT_TRUE(tip(kMyIndexCol, 2).contains(u"重みを履歴から推定した理論で出ます"_s)) << tip(kMyIndexCol, 2).toStdString();
    EXPECT_FALSE(tip(kRealOddsCol, 2).contains(u"推定勝率"_s));

    adoptPopularity(true);
    // The card's first runner has real odds of twice its predicted odds.
    const int first = m_byRank[1];
    ASSERT_EQ(card().text(kUmabanCol, 2).toInt(), first);
    const double p = probability(first);
    const double real = card().text(kRealOddsCol, 2).toDouble();
    const QString mine = tip(kMyIndexCol, 2);
    EXPECT_TRUE(mine.contains(u"理論「人気順」"_s)) << mine.toStdString();
    EXPECT_TRUE(mine.contains(QString::number(100 * p, 'f', 1) + u"%"_s)) << mine.toStdString();
    EXPECT_TRUE(mine.contains(QString::number(p * real * 100, 'f', 0) + u"円（推定勝率 × リアル単勝 "_s)) << mine.toStdString();
    EXPECT_TRUE(tip(kRealOddsCol, 2).contains(u"単勝100円の期待値"_s));
    EXPECT_TRUE(tip(kRealOddsCol, 2).contains(u"妙味あり"_s));
    // The third has no real odds: a probability, no expected value.
    EXPECT_TRUE(tip(kMyIndexCol, 4).contains(u"リアル単勝が未取得"_s)) << tip(kMyIndexCol, 4).toStdString();
}

} // namespace
