// SPDX-License-Identifier: GPL-3.0-or-later
// The adopted theory on the imported day: the formations follow its order and shape, a race it
// cannot order keeps the standard formations and says why, and 標準 gives the seed's rows back.

#include "rating/kaime.h"
#include "support/importedday.h"
#include "theory/adopted.h"
#include "theory/theorystore.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace rfpro::theory;

namespace {

class AdoptedTheoryTest : public rfpro::test::ImportedDayTest
{
protected:
    void SetUp() override { importDay(false); }
    // Race `rno` of 中山: its code and class.
    std::pair<QString, QString> race(int rno)
    {
        auto row = db().snapshot(u"SELECT RACECD, JYOKEN1 FROM W_DEN1 WHERE basyo = '中山' AND CAST(RACE AS INTEGER) = ?"_s, {rno});
        return {row.field(0).toString(), row.field(1).toString()};
    }
    // The race's runners by predicted odds, lowest first, equal odds by horse number.
    rfpro::RankedRunners byOdds(const QString& code)
    {
        rfpro::RankedRunners ranked{};
        auto rows = db().snapshot(u"SELECT d.umaban FROM W_DEN2 d JOIN K_odds o ON o.RACECD = d.RACECD AND o.umaban = d.umaban "
                                  "AND o.kaisu = 0 WHERE d.RACECD = ? ORDER BY o.odds, d.umaban"_s,
                                  {code});
        for (std::size_t i = 0; !rows.eof() && i < ranked.size(); rows.moveNext(), ++i)
            ranked[i] = rows.field(0).toInt();
        return ranked;
    }
};

TEST_F(AdoptedTheoryTest, TheFormationsFollowTheAdoptedTheoryAndStandardRestoresThem)
{
    const auto [code, raceClass] = race(1);
    const auto standard = rfpro::SelectionRows(rfpro::ReadRankedRunners(code), raceClass, 1, 9);
    ASSERT_FALSE(standard[1].isEmpty());
    QString note;
    EXPECT_EQ(AdoptedSelectionRows(code, raceClass, 1, 9, &note), standard);
    EXPECT_TRUE(note.isEmpty());

    QString error;
    ASSERT_TRUE(SaveTheory({u"人気順"_s, {{u"予想単勝"_s, Transform::AsIs, {}, -1}}}, &error)) << error.toStdString();
    Adopt(u"人気順"_s, rfpro::Shape::Standard());
    const auto odds = byOdds(code);
    ASSERT_NE(odds, rfpro::ReadRankedRunners(code)) << "the sample race's two orders differ";
    EXPECT_EQ(AdoptedSelectionRows(code, raceClass, 1, 9), rfpro::SelectionRows(odds, raceClass, 1, 9));
    // Another shape: its own sizes over the same order.
    Adopt(u"人気順"_s, *rfpro::Shape::Parse(u"quinella=2x5"_s, nullptr));
    const auto narrow = AdoptedSelectionRows(code, raceClass, 1, 9);
    EXPECT_EQ(narrow[2].split(u',').size(), 5);
    EXPECT_EQ(narrow[5], rfpro::SelectionRows(odds, raceClass, 1, 9)[5]);

    // A theory that needs a figure the day does not have (an own number without its file)
    // keeps the standard formations.
    ASSERT_TRUE(SaveTheory({u"速"_s, {{u"スピード"_s, Transform::AsIs, {}, 1}}}, &error));
    Adopt(u"速"_s, rfpro::Shape::Standard());
    EXPECT_EQ(AdoptedSelectionRows(code, raceClass, 1, 9, &note), standard);
    EXPECT_TRUE(note.contains(u"理論「速」ではこのレースを計算できません（スピード がありません）"_s)) << note.toStdString();
    // RATING is among the day's figures: a theory of it orders the race by it.
    ASSERT_TRUE(SaveTheory({u"RT"_s, {{u"RATING"_s, Transform::AsIs, {}, 1}}}, &error));
    Adopt(u"RT"_s, rfpro::Shape::Standard());
    note.clear();
    AdoptedSelectionRows(code, raceClass, 1, 9, &note);
    EXPECT_TRUE(note.isEmpty()) << note.toStdString();

    Adopt(u"標準"_s, rfpro::Shape::Standard());
    EXPECT_EQ(AdoptedSelectionRows(code, raceClass, 1, 9), standard);
}

} // namespace
