// SPDX-License-Identifier: GPL-3.0-or-later
// The printed card's layout: columns from the right in horse-number order, room for every part
// at 18 runners, narrow columns kept for small fields; vertical writing's turned and moved
// characters; the paper setting.

#include "print/cardlayout.h"
#include "print/paper.h"
#include "print/verticaltext.h"
#include "support/appfolder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

bool inside(const QRectF& inner, const QRectF& outer)
{
    constexpr double e = 1e-9;
    return inner.left() >= outer.left() - e && inner.right() <= outer.right() + e && inner.top() >= outer.top() - e
        && inner.bottom() <= outer.bottom() + e;
}

TEST(CardLayout, ColumnsRunRightToLeftAndHoldEveryPart)
{
    for (int runners : {18, 16, 8, 5, 1}) {
        SCOPED_TRACE(runners);
        const rfpro::CardLayout layout = rfpro::LayOutCard(runners);
        ASSERT_EQ(int(layout.columns.size()), runners);
        const QRectF page = layout.sheet.adjusted(5, 5, -5, -5);
        EXPECT_TRUE(inside(layout.header, page));
        EXPECT_TRUE(inside(layout.labelStrip, page));
        EXPECT_LE(layout.header.bottom(), layout.labelStrip.top());
        EXPECT_EQ(layout.bands.size(), std::size_t(13 + rfpro::kCardPastRaces));

        double right = layout.labelStrip.left();
        for (const rfpro::ColumnBoxes& c : layout.columns) {
            // Horse number order from the right, side by side, all the same width.
            EXPECT_DOUBLE_EQ(c.column.right(), right);
            EXPECT_DOUBLE_EQ(c.column.width(), layout.columns.front().column.width());
            right = c.column.left();
            EXPECT_GE(c.column.left(), page.left());
            for (const QRectF& part : {c.frame, c.number, c.mark, c.sire, c.name, c.dam, c.sexWeight, c.jockey,
                                       c.trainer, c.predicted, c.real, c.total, c.wp, c.style})
                EXPECT_TRUE(inside(part, c.column));
            // The sire right of the name, the dam left of it.
            EXPECT_LE(c.dam.right(), c.name.left() + 1e-9);
            EXPECT_LE(c.name.right(), c.sire.left() + 1e-9);
            // Five past races, newest on top, to the foot of the page.
            for (std::size_t k = 0; k < c.past.size(); ++k) {
                EXPECT_TRUE(inside(c.past[k], c.column));
                EXPECT_DOUBLE_EQ(c.past[k].height(), c.past[0].height());
                if (k > 0) {
                    EXPECT_DOUBLE_EQ(c.past[k].top(), c.past[k - 1].bottom());
                }
            }
            EXPECT_DOUBLE_EQ(c.past.back().bottom(), c.column.bottom());
        }
        // A nine-character name fills its box at the page's name size, in every column.
        EXPECT_LE(layout.nameSize * 9, layout.columns.front().name.height() + 1e-9);
        EXPECT_LE(layout.nameSize, layout.columns.front().name.width());
    }
}

TEST(CardLayout, EighteenRunnersStayLegibleAndSmallFieldsKeepNarrowColumns)
{
    const rfpro::CardLayout full = rfpro::LayOutCard(18);
    const double narrow = full.columns.front().column.width();
    EXPECT_GE(narrow, 15.0);             // mm on A4: room for a 1.5 mm text line of 9 characters
    EXPECT_GE(full.nameSize, 3.5);       // mm: about a 10-point name
    EXPECT_GE(full.columns.front().past[0].height() / rfpro::kPastRaceLines, 1.8);

    const rfpro::CardLayout small = rfpro::LayOutCard(5);
    const double area = small.labelStrip.left() - small.header.left();
    EXPECT_DOUBLE_EQ(small.columns.front().column.width(), area / 10);
    EXPECT_DOUBLE_EQ(small.columns.back().column.left(), small.header.left() + area / 2);

    EXPECT_TRUE(rfpro::LayOutCard(0).columns.empty());
    EXPECT_EQ(rfpro::LayOutCard(25).columns.size(), std::size_t(rfpro::kCardMaxRunners));
}

TEST(VerticalText, LongVowelsAndBracketsTurnSmallKanaAndStopsMove)
{
    const struct
    {
        char32_t c;
        rfpro::VerticalForm form;
    } cases[] = {
        {U'ー', rfpro::VerticalForm::Turned},    {U'～', rfpro::VerticalForm::Turned},
        {U'（', rfpro::VerticalForm::Turned},    {U'’', rfpro::VerticalForm::Turned},
        {U'A', rfpro::VerticalForm::Turned},     {U'7', rfpro::VerticalForm::Turned},
        {U'ッ', rfpro::VerticalForm::SmallKana}, {U'ャ', rfpro::VerticalForm::SmallKana},
        {U'ぁ', rfpro::VerticalForm::SmallKana}, {U'ヶ', rfpro::VerticalForm::SmallKana},
        {U'。', rfpro::VerticalForm::Stop},      {U'、', rfpro::VerticalForm::Stop},
        {U'ア', rfpro::VerticalForm::Upright},   {U'ツ', rfpro::VerticalForm::Upright},
        {U'髙', rfpro::VerticalForm::Upright},   {U'Ⅱ', rfpro::VerticalForm::Upright},
        {U'　', rfpro::VerticalForm::Upright},   {U'・', rfpro::VerticalForm::Upright},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rfpro::VerticalFormOf(c.c), c.form) << std::hex << unsigned(c.c);
    // A character outside the basic plane is one character, not two halves.
    EXPECT_EQ(rfpro::VerticalCharacters(u"ア𠮷ー"_s), (std::vector<char32_t>{U'ア', U'𠮷', U'ー'}));
}

TEST(Paper, ThreeSizesByNameAndAStoredChoice)
{
    rfpro::test::AppFolder folder;
    EXPECT_EQ(rfpro::ReadPaperSize(), rfpro::PaperSize::A4);
    EXPECT_EQ(rfpro::PaperFromName(u"a3"_s), rfpro::PaperSize::A3);
    EXPECT_EQ(rfpro::PaperFromName(u"B4"_s), rfpro::PaperSize::B4);
    EXPECT_FALSE(rfpro::PaperFromName(u"B5"_s));
    EXPECT_FALSE(rfpro::PaperFromName(QString()));
    // Japanese B4 is the JIS size.
    EXPECT_EQ(rfpro::PageSizeOf(rfpro::PaperSize::B4).size(QPageSize::Millimeter), QSizeF(257, 364));
    EXPECT_EQ(rfpro::PaperOf(QPageSize(QPageSize::A3)), rfpro::PaperSize::A3);
    EXPECT_FALSE(rfpro::PaperOf(QPageSize(QPageSize::Letter)));

    rfpro::SavePaperSize(rfpro::PaperSize::B4);
    EXPECT_EQ(rfpro::ReadPaperSize(), rfpro::PaperSize::B4);
    rfpro::SavePaperSize(rfpro::PaperSize::A3);
    EXPECT_EQ(rfpro::ReadPaperSize(), rfpro::PaperSize::A3);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
