// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/cardpainter.h"

#include "print/cardlayout.h"
#include "print/verticaltext.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// The painter works in hundredths of a millimetre of the A4 sheet, so that fonts, which take
// whole pixel sizes, come out at the sizes asked for.
constexpr double kUnit = 100;

// Text narrower than this share of its natural width would no longer read; below it the font
// shrinks instead.
constexpr double kNarrowest = 0.6;
// Line widths and sizes given to Sheet are in millimetres; Sheet multiplies them by kUnit itself.
constexpr double kThinLine = 0.12;
constexpr double kThickLine = 0.3;
const QColor kSubdued(96, 96, 96);
const QColor kRuleColor(64, 64, 64);

// Converts a box in millimetres to the painter's hundredths; a 2 x 3 mm box becomes 200 x 300
// units.
QRectF units(const QRectF& mm)
{
    return QRectF(mm.x() * kUnit, mm.y() * kUnit, mm.width() * kUnit, mm.height() * kUnit);
}

enum class Face { Text, Fixed };

// Takes every position and size in millimetres, turns it into painter units and caches one font
// per face, pixel size and weight. It holds the painter by reference, so the painter must outlive
// it.
class Sheet
{
public:
    explicit Sheet(QPainter& painter)
        : m_p(painter)
    {
    }

    void line(QPointF from, QPointF to, double width = kThinLine, const QColor& color = kRuleColor)
    {
        // Flat caps end a rule exactly at its points, so rules meet frames without poking past
        // them.
        m_p.setPen(QPen(color, width * kUnit, Qt::SolidLine, Qt::FlatCap));
        m_p.drawLine(from * kUnit, to * kUnit);
    }

    void frame(const QRectF& box, double width = kThinLine, const QColor& color = kRuleColor)
    {
        // Square caps with mitre joins close the corners of a frame fully.
        m_p.setPen(QPen(color, width * kUnit, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        m_p.setBrush(Qt::NoBrush);
        m_p.drawRect(units(box));
    }

    void fill(const QRectF& box, const QColor& color) { m_p.fillRect(units(box), color); }

    // One line of text in `box`, vertically centred. Text wider than the box is first set
    // narrower, then smaller: it never leaves its box.
    void text(const QRectF& box, const QString& text, double size, Qt::Alignment align = Qt::AlignHCenter,
              const QColor& color = Qt::black, bool bold = false, Face face = Face::Text)
    {
        // An empty text or a box without width draws nothing.
        if (text.isEmpty() || box.width() <= 0)
            return;
        // The side padding is 0.3 mm, or 5% of a narrow box: a 4 mm box gets 0.2 mm each side.
        const double pad = std::min(0.3, box.width() * 0.05);
        const double room = (box.width() - 2 * pad) * kUnit;
        const Font* f = &font(face, size, bold);
        double width = f->metrics.horizontalAdvance(text);
        double stretch = 1;
        // Example: 2000 units of text for 1000 units of room gives a stretch of 0.5, below
        // kNarrowest. The font is asked again at 0.5 / 0.6 of the size, measured again, and
        // squeezed by what is still needed, about 0.6 here.
        if (width > room) {
            stretch = room / width;
            if (stretch < kNarrowest) {
                // The pointer from the first lookup stays valid after this second one, because
                // std::map never moves its entries.
                f = &font(face, size * stretch / kNarrowest, bold);
                width = f->metrics.horizontalAdvance(text);
                stretch = std::min(1.0, room / width);
            }
        }
        const double shown = width * stretch;
        double x = box.left() * kUnit + pad * kUnit;
        if (align & Qt::AlignHCenter)
            x = box.center().x() * kUnit - shown / 2;
        else if (align & Qt::AlignRight)
            x = box.right() * kUnit - pad * kUnit - shown;
        // Placing the baseline half of (ascent - descent) below the box centre centres the font's
        // ascent-to-descent height on the box middle.
        const double baseline =
            box.center().y() * kUnit + (f->metrics.ascent() - f->metrics.descent()) / 2;
        m_p.setFont(f->font);
        m_p.setPen(color);
        // The squeeze scales only x, around the text's start on the baseline, so the squeezed text
        // keeps the position worked out above.
        if (stretch < 1) {
            m_p.save();
            m_p.translate(x, baseline);
            m_p.scale(stretch, 1);
            m_p.drawText(QPointF(0, 0), text);
            m_p.restore();
        } else {
            m_p.drawText(QPointF(x, baseline), text);
        }
    }

    // The natural width of a text in millimetres.
    double width(const QString& text, double size, bool bold = false, Face face = Face::Text)
    {
        return font(face, size, bold).metrics.horizontalAdvance(text) / kUnit;
    }

    // Text written downwards from the top of `box`, character by character, each standing as
    // vertical writing has it. Characters are `size` high at most and shrink when the text
    // would run out of the box. `lead` is drawn first, in a subdued colour.
    void vertical(const QRectF& box, const QString& text, double size, const QColor& color = Qt::black,
                  bool bold = false, const QString& lead = QString())
    {
        const std::vector<char32_t> leadChars = VerticalCharacters(lead);
        const std::vector<char32_t> chars = VerticalCharacters(text);
        // A lead with an empty text is not drawn either.
        if (chars.empty() || box.height() <= 0)
            return;
        // A character never stands wider than its box.
        size = std::min(size, box.width());
        // Turned half-width characters take only their width down the line.
        const auto length = [this, bold](const std::vector<char32_t>& list, double s) {
            double total = 0;
            for (char32_t c : list)
                total += step(c, s, bold);
            return total;
        };
        const double natural = length(leadChars, size) + length(chars, size);
        // All characters shrink by one factor until lead and text fit. Example: ten 3 mm
        // characters in a 24 mm box are drawn 2.4 mm high.
        if (natural > box.height())
            size *= box.height() / natural;
        double y = box.top();
        // The lead is always drawn in kSubdued and never bold, whatever the text's colour and
        // weight.
        for (char32_t c : leadChars)
            y += character(box.center().x(), y, c, size, kSubdued, false);
        for (char32_t c : chars)
            y += character(box.center().x(), y, c, size, color, bold);
    }

private:
    struct Font
    {
        QFont font;
        QFontMetricsF metrics;
    };

    const Font& font(Face face, double size, bool bold)
    {
        // The millimetre size becomes whole painter pixels, rounded and at least 1: 2.8 mm becomes
        // 280. Sizes that round alike share one cache entry.
        const int pixels = std::max(1, int(size * kUnit + 0.5));
        const auto key = std::make_tuple(face, pixels, bold);
        auto it = m_fonts.find(key);
        if (it == m_fonts.end()) {
            QFont f(QString::fromUtf16(face == Face::Fixed ? kCardFixedFont : kCardFont));
            f.setPixelSize(pixels);
            f.setBold(bold);
            f.setHintingPreference(QFont::PreferNoHinting);
            f.setKerning(false);
            // Builds the font and its metrics once per key; later calls return the cached entry.
            it = m_fonts.emplace(key, Font{f, QFontMetricsF(f)}).first;
        }
        return it->second;
    }

    double step(char32_t c, double size, bool bold)
    {
        // A turned character moves the line down only by its horizontal advance, up to the full
        // size; every other character moves it by the full size.
        if (VerticalFormOf(c) != VerticalForm::Turned)
            return size;
        const QString s = QString::fromUcs4(&c, 1);
        return std::min(size, font(Face::Text, size, bold).metrics.horizontalAdvance(s) / kUnit);
    }

    // Draws one character in the square whose top centre is (centre, top); returns its step.
    double character(double centre, double top, char32_t c, double size, const QColor& color, bool bold)
    {
        const Font& f = font(Face::Text, size, bold);
        const QString s = QString::fromUcs4(&c, 1);
        const double advance = f.metrics.horizontalAdvance(s);
        const double ascent = f.metrics.ascent();
        const double descent = f.metrics.descent();
        const double em = size * kUnit;
        m_p.setFont(f.font);
        m_p.setPen(color);
        const VerticalForm form = VerticalFormOf(c);
        // A turned character is rotated 90 degrees about the middle of its step and drawn centred
        // there.
        if (form == VerticalForm::Turned) {
            const double stepSize = std::min(em, advance);
            m_p.save();
            m_p.translate(centre * kUnit, top * kUnit + stepSize / 2);
            m_p.rotate(90);
            m_p.drawText(QPointF(-advance / 2, (ascent - descent) / 2), s);
            m_p.restore();
            return stepSize / kUnit;
        }
        double x = centre * kUnit - advance / 2;
        // Centres the glyph's ascent-plus-descent height in an em square that starts at `top`.
        double baseline = top * kUnit + (em - (ascent + descent)) / 2 + ascent;
        // Small kana move 0.1 em right and 0.12 em up; VerticalForm::Stop characters move 0.55 em
        // right and 0.55 em up.
        if (form == VerticalForm::SmallKana) {
            x += em * 0.1;
            baseline -= em * 0.12;
        } else if (form == VerticalForm::Stop) {
            x += em * 0.55;
            baseline -= em * 0.55;
        }
        m_p.drawText(QPointF(x, baseline), s);
        return size;
    }

    QPainter& m_p;
    std::map<std::tuple<Face, int, bool>, Font> m_fonts;
};

// Splits `box` into `count` equal rows and returns `span` of them from row `index`. Example: for
// the 22 mm race box, rows(rb, 11, 3, 5) runs from 6 to 16 mm below its top.
QRectF rows(const QRectF& box, int count, int index, int span = 1)
{
    const double h = box.height() / count;
    return QRectF(box.left(), box.top() + index * h, box.width(), h * span);
}

void paintHeader(Sheet& s, const CardLayout& layout, const CardRace& race)
{
    const QRectF& rb = layout.raceBox;
    // The race box is cut into eleven rows: the date takes rows 0 to 2, venue and race number 3 to
    // 7, and the start time 8 to 10.
    s.text(rows(rb, 11, 0, 3), race.date, 2.8);
    const QRectF big = rows(rb, 11, 3, 5);
    // The venue, right-aligned, takes 42% of the width so that it sits against the race number
    // beside it.
    const QRectF venue(big.left(), big.top(), big.width() * 0.42, big.height());
    const QRectF number(venue.right(), big.top(), big.width() - venue.width(), big.height());
    s.text(venue, race.venue, 7, Qt::AlignRight, Qt::black, true);
    s.text(number, QString::number(race.number) + u'R', 10.5, Qt::AlignHCenter, Qt::black, true);
    // With no start time an empty string is passed, and text() draws nothing.
    s.text(rows(rb, 11, 8, 3), race.start.isEmpty() ? QString() : u"発走　"_s + race.start, 3.2);
    s.frame(rb, kThickLine, Qt::black);

    const QRectF& tb = layout.titleBox.adjusted(1, 0, -1, 0);
    s.text(rows(tb, 20, 0, 9), race.title, 6, Qt::AlignLeft, Qt::black, true);
    s.text(rows(tb, 20, 9, 6), race.conditions, 3.6, Qt::AlignLeft);
    // The odds pattern and the adoption are added to the pace only when they are not empty, each
    // after an ideographic space.
    QString pace = race.pace;
    if (!race.pattern.isEmpty())
        pace += u"　オッズパターン "_s + race.pattern;
    if (!race.adoption.isEmpty())
        pace += u"　"_s + race.adoption;
    s.text(rows(tb, 20, 15, 5), pace, 3.4, Qt::AlignLeft);

    // Each formation gets a 4.4 mm coloured title bar and three lines below it in the fixed-pitch
    // face.
    for (std::size_t i = 0; i < race.formations.size(); ++i) {
        const CardFormation& f = race.formations[i];
        const QRectF& box = layout.formations[i];
        const QRectF title(box.left(), box.top(), box.width(), 4.4);
        s.fill(title, f.titleBack);
        s.text(title, f.title, 2.8, Qt::AlignHCenter, f.titleText, true);
        const QRectF lines(box.left(), title.bottom(), box.width(), box.bottom() - title.bottom());
        for (int k = 0; k < 3; ++k)
            s.text(rows(lines, 3, k), f.lines[std::size_t(k)], 3.2, Qt::AlignLeft, Qt::black, false, Face::Fixed);
        s.line(title.bottomLeft(), title.bottomRight());
        s.frame(box);
    }
    // The thick header frame is drawn last, over the thin formation frames.
    s.frame(layout.header, kThickLine, Qt::black);
}

void paintLabels(Sheet& s, const CardLayout& layout)
{
    const QRectF& strip = layout.labelStrip;
    for (const CardBand& b : layout.bands) {
        const QRectF box(strip.left(), b.top, strip.width(), b.bottom - b.top);
        s.fill(box, QColor(235, 235, 235));
        // Only rows taller than 12 mm carry a vertical label: the 34 mm name row and the past
        // races, about 18 mm each. Other rows get one line of 2.2 mm text.
        if (box.height() > 12)
            s.vertical(box.adjusted(0, 1.5, 0, -1), b.label, 3.6, Qt::black, true);
        else
            s.text(box, b.label, 2.2, Qt::AlignHCenter, Qt::black, true);
        s.frame(box);
    }
    s.frame(strip, kThickLine, Qt::black);
}

// Two texts on one line: `second` at the right at its natural width, `first` in what is left.
void pair(Sheet& s, const QRectF& box, const QString& first, const QString& second, double size,
          const QColor& firstColor = Qt::black, const QColor& secondColor = Qt::black, bool firstBold = false)
{
    double taken = 0;
    if (!second.isEmpty()) {
        // The right text takes its natural width plus 0.5 mm, but never more than half the box. In
        // a 17 mm box that is at most 8.5 mm.
        taken = std::min(s.width(second, size) + 0.5, box.width() * 0.5);
        s.text(QRectF(box.right() - taken, box.top(), taken, box.height()), second, size, Qt::AlignRight, secondColor);
    }
    // The left text gets whatever is left and is squeezed by text() when it does not fit.
    s.text(QRectF(box.left(), box.top(), box.width() - taken, box.height()), first, size, Qt::AlignLeft, firstColor,
           firstBold);
}

void paintPastRace(Sheet& s, const QRectF& box, const CardPastRace& r)
{
    // A past race that was not run leaves its box blank.
    if (!r.run)
        return;
    const QRectF inner = box.adjusted(0.1, 0.3, -0.1, -0.2);
    // Nine lines share the inner height, with text at 84% of a line. Example: an 18.06 mm box
    // leaves 17.56 mm, so 1.95 mm lines and 1.64 mm text.
    const double size = inner.height() / kPastRaceLines * 0.84;
    const auto line = [&inner](int k) { return rows(inner, kPastRaceLines, k); };
    pair(s, line(0), r.date, r.venue, size);
    pair(s, line(1), r.course, r.going, size);
    s.text(line(2), r.race, size, Qt::AlignLeft);
    pair(s, line(3), r.finish, r.runners, size, r.finishColor, Qt::black, true);
    pair(s, line(4), r.time, r.margin, size);
    pair(s, line(5), r.jockey, r.weight, size);
    s.text(line(6), r.bodyWeight, size, Qt::AlignLeft);
    pair(s, line(7), r.passing, r.lastFurlongs, size, Qt::black, r.lastFurlongsColor);
    s.text(line(8), r.rival, size, Qt::AlignLeft);
}

void paintRunner(Sheet& s, const CardLayout& layout, const ColumnBoxes& c, const CardRunner& r)
{
    // The frame-number box is inset 0.5 mm so that its fill and border stay off the row rules.
    const QRectF frame = c.frame.adjusted(0.5, 0.5, -0.5, -0.5);
    s.fill(frame, r.frameBack);
    s.frame(frame, 0.2, Qt::black);
    s.text(frame, r.frame, frame.height() * 0.8, Qt::AlignHCenter, r.frameText, true);

    s.text(c.number, QString::number(r.number), c.number.height() * 0.78, Qt::AlignHCenter, Qt::black, true);
    s.text(c.mark, r.mark, c.mark.height() * 0.8, Qt::AlignHCenter, Qt::black, true);

    static const char16_t* const kinds[4] = {u"馬", u"騎", u"厩", u"父"};
    // Index 0 is empty so that a level can index the table directly; levels outside 1 to 4 show no
    // letter.
    static const char16_t* const letters[5] = {u"", u"Ａ", u"Ｂ", u"Ｃ", u"Ｄ"};
    for (std::size_t k = 0; k < 4; ++k) {
        const QRectF& cell = c.levels[k];
        // A level cell is filled only when it has a valid colour; otherwise it stays unfilled.
        if (r.levelBack[k].isValid())
            s.fill(cell, r.levelBack[k]);
        // The kind label takes the top 38% of the cell and the level letter the rest.
        const QRectF label(cell.left(), cell.top(), cell.width(), cell.height() * 0.38);
        const QRectF level(cell.left(), label.bottom(), cell.width(), cell.height() - label.height());
        s.text(label, QString::fromUtf16(kinds[k]), label.height() * 0.8, Qt::AlignHCenter, kSubdued);
        const int n = r.levels[k];
        if (n >= 1 && n <= 4)
            s.text(level, QString::fromUtf16(letters[n]), level.height() * 0.8, Qt::AlignHCenter, Qt::black, true);
        // Each cell after the first gets a divider on its left edge.
        if (k > 0)
            s.line(cell.topLeft(), cell.bottomLeft());
    }

    // Sire and dam names are at most 2.8 mm, and narrower columns set them smaller.
    const double sideSize = std::min(c.sire.width() * 0.92, 2.8);
    s.vertical(c.sire, r.sire, sideSize, Qt::black, false, u"父"_s);
    s.vertical(c.name, r.name, layout.nameSize, Qt::black, true);
    s.vertical(c.dam, r.dam, sideSize, Qt::black, false, u"母"_s);

    // The rows below the names share one size, 72% of the 3.4 mm row, about 2.45 mm.
    const double size = c.sexWeight.height() * 0.72;
    pair(s, c.sexWeight, r.sexAge, r.weight, size);
    s.text(c.jockey, r.apprentice + r.jockey, size);
    s.text(c.trainer, r.trainer, size);
    s.text(c.predicted, r.predictedOdds, size);
    s.text(c.real, r.realOdds, size);
    if (r.myIndex.isEmpty()) {
        s.text(c.total, r.total, size, Qt::AlignHCenter, Qt::black, true);
    } else {
        // The adopted theory's value under the total, in the same box.
        const QRectF top(c.total.left(), c.total.top(), c.total.width(), c.total.height() * 0.55);
        const QRectF bottom(c.total.left(), top.bottom(), c.total.width(), c.total.bottom() - top.bottom());
        s.text(top, r.total, size * 0.62, Qt::AlignHCenter, Qt::black, true);
        s.text(bottom, r.myIndex, size * 0.52, Qt::AlignHCenter, QColor(192, 0, 96));
    }
    s.text(c.wp, r.wp, size);
    s.text(c.style, r.style, size);

    for (std::size_t k = 0; k < r.past.size(); ++k)
        paintPastRace(s, c.past[k], r.past[k]);
}

void paintColumnRules(Sheet& s, const CardLayout& layout, const ColumnBoxes& c)
{
    // Band 0 starts at the column top, which the column frame draws, so the rules start at band 1.
    for (std::size_t b = 1; b < layout.bands.size(); ++b) {
        // The past races are set apart by a heavier rule.
        const double width = b >= layout.bands.size() - kCardPastRaces ? 0.2 : kThinLine;
        s.line(QPointF(c.column.left(), layout.bands[b].top), QPointF(c.column.right(), layout.bands[b].top), width);
    }
    s.frame(c.column, 0.2, Qt::black);
}

} // namespace

void PaintCard(QPainter& painter, const QRectF& sheet, const CardRace& race)
{
    // The layout clamps the runner count, so runners beyond kCardMaxRunners get no column and are
    // not painted.
    const CardLayout layout = LayOutCard(int(race.runners.size()));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // One scale for both axes keeps the card's proportions, and the translate centres it. Example:
    // a 2970 x 2100 sheet gives a scale of 10, and 0.1 device units per painter unit.
    const double scale = std::min(sheet.width() / kSheetWidth, sheet.height() / kSheetHeight);
    painter.translate(sheet.center().x() - kSheetWidth * scale / 2, sheet.center().y() - kSheetHeight * scale / 2);
    // From here on one painter unit is a hundredth of a millimetre of the A4 card.
    painter.scale(scale / kUnit, scale / kUnit);

    Sheet s(painter);
    paintHeader(s, layout, race);
    paintLabels(s, layout);
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        // A column's rules are drawn after its contents, so they lie on top of any fills.
        paintRunner(s, layout, layout.columns[i], race.runners[i]);
        paintColumnRules(s, layout, layout.columns[i]);
    }
    // Undoes the render hints, translation and scale set above.
    painter.restore();
}

} // namespace rfpro
