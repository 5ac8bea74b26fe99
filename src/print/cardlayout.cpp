// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/cardlayout.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// The page keeps this margin on every side, so the 297 x 210 sheet leaves a page 285 x 198 mm from
// (6, 6).
constexpr double kMargin = 6;
constexpr double kHeaderHeight = 22;
constexpr double kHeaderGap = 1.5;
constexpr double kStripWidth = 9;
constexpr double kRaceBoxWidth = 50;
constexpr double kTitleBoxWidth = 110;
// Columns never grow wider than this share of the width, so that a small field keeps the
// newspaper's narrow columns instead of a few very wide ones.
constexpr int kWidestShare = 10;
constexpr double kPadding = 0.4;

// The rows of a column, top to bottom, with their labels and heights in millimetres; the
// past races share what is left.
struct BandRow
{
    const char16_t* label;
    double height;
};
// LayOutCard reads these rows by position: index 0 is the frame, 4 the names and 12 the running
// style, and the past races follow from index 13. The fixed heights add up to 84.2 mm.
constexpr BandRow kBands[] = {
    {u"枠", 5},         {u"馬番", 6.5},     {u"印", 6},         {u"ランク", 5.5},
    {u"馬名", 34},      {u"性齢斤量", 3.4}, {u"騎手", 3.4},     {u"厩舎", 3.4},
    {u"予想単勝", 3.4}, {u"リアル単勝", 3.4}, {u"総合計", 3.4}, {u"ＷＰ 指数", 3.4},
    {u"脚質", 3.4},
};
constexpr const char16_t* kPastLabels[kCardPastRaces] = {u"前走", u"前々走", u"前３走", u"前４走", u"前５走"};

// Cuts a runner's column down to the vertical extent of one row; every box of a column is made
// this way.
QRectF band(const QRectF& column, const CardBand& b)
{
    return QRectF(column.left(), b.top, column.width(), b.bottom - b.top);
}

} // namespace

CardLayout LayOutCard(int runners)
{
    // A negative count lays out no columns; more than kCardMaxRunners is cut to that many.
    runners = std::clamp(runners, 0, kCardMaxRunners);
    CardLayout layout;
    layout.sheet = QRectF(0, 0, kSheetWidth, kSheetHeight);
    const QRectF page = layout.sheet.adjusted(kMargin, kMargin, -kMargin, -kMargin);

    layout.header = QRectF(page.left(), page.top(), page.width(), kHeaderHeight);
    // The race box takes the right end of the header and the title box sits left of it. With the 6
    // mm margin that is 241 to 291 and 131 to 241 mm, leaving (131 - 6) / 4 = 31.25 mm for each
    // formation.
    layout.raceBox = QRectF(page.right() - kRaceBoxWidth, page.top(), kRaceBoxWidth, kHeaderHeight);
    layout.titleBox = QRectF(layout.raceBox.left() - kTitleBoxWidth, page.top(), kTitleBoxWidth, kHeaderHeight);
    const double formationWidth = (layout.titleBox.left() - page.left()) / 4;
    for (int i = 0; i < 4; ++i)
        layout.formations[std::size_t(i)] =
            QRectF(page.left() + i * formationWidth, page.top(), formationWidth, kHeaderHeight);

    // The columns and the label strip start at 28 + 1.5 = 29.5 mm and run to the page bottom at
    // 204 mm.
    const double top = layout.header.bottom() + kHeaderGap;
    layout.labelStrip = QRectF(page.right() - kStripWidth, top, kStripWidth, page.bottom() - top);

    double y = top;
    for (const BandRow& band : kBands) {
        layout.bands.push_back({QString::fromUtf16(band.label), y, y + band.height});
        y += band.height;
    }
    // The past races split what the fixed rows leave. With five of them that is (204 - 29.5 -
    // 84.2) / 5 = 18.06 mm each.
    const double pastHeight = (page.bottom() - y) / kCardPastRaces;
    for (const char16_t* label : kPastLabels) {
        layout.bands.push_back({QString::fromUtf16(label), y, y + pastHeight});
        y += pastHeight;
    }

    const double area = layout.labelStrip.left() - page.left();
    // Example: the area is 282 - 6 = 276 mm. Sixteen runners get 17.25 mm each and fill it; five
    // are held to 27.6 mm each, and the rest stays empty at the left.
    const double width = runners > 0 ? std::min(area / runners, area / kWidestShare) : 0;
    const auto& b = layout.bands;
    for (int i = 0; i < runners; ++i) {
        ColumnBoxes c;
        // Each column's right edge steps left from the label strip, so runner 0 stands rightmost.
        const double right = layout.labelStrip.left() - i * width;
        c.column = QRectF(right - width, top, width, page.bottom() - top);
        c.frame = band(c.column, b[0]);
        c.number = band(c.column, b[1]);
        c.mark = band(c.column, b[2]);
        const QRectF levels = band(c.column, b[3]);
        for (int k = 0; k < 4; ++k)
            c.levels[std::size_t(k)] =
                QRectF(levels.left() + k * width / 4, levels.top(), width / 4, levels.height());
        // The name row is inset by kPadding. The dam takes its left quarter, the sire its right
        // quarter, and the horse name the half between them.
        const QRectF names = band(c.column, b[4]).adjusted(kPadding, kPadding, -kPadding, -kPadding);
        const double side = names.width() * 0.25;
        c.sire = QRectF(names.right() - side, names.top(), side, names.height());
        c.dam = QRectF(names.left(), names.top(), side, names.height());
        c.name = QRectF(c.dam.right(), names.top(), c.sire.left() - c.dam.right(), names.height());
        c.sexWeight = band(c.column, b[5]);
        c.jockey = band(c.column, b[6]);
        c.trainer = band(c.column, b[7]);
        c.predicted = band(c.column, b[8]);
        c.real = band(c.column, b[9]);
        c.total = band(c.column, b[10]);
        c.wp = band(c.column, b[11]);
        c.style = band(c.column, b[12]);
        for (int k = 0; k < kCardPastRaces; ++k)
            c.past[std::size_t(k)] = band(c.column, b[std::size_t(13 + k)]);
        layout.columns.push_back(c);
    }
    // Every column has the same width, so the first one's name box sets one size for all. Example:
    // at 16 runners the box is 8.2 x 33.2 mm, giving min(7.57, 3.69) = 3.69 mm. With no runners
    // nameSize stays 0.
    if (!layout.columns.empty()) {
        const QRectF& name = layout.columns.front().name;
        layout.nameSize = std::min(name.width() * 0.92, name.height() / 9);
    }
    return layout;
}

} // namespace rfpro
