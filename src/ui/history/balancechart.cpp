// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/balancechart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QDate>
#include <QGraphicsPathItem>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

QDate dayOf(const BalancePoint& point)
{
    return QDate::fromString(point.ymd, u"yyyyMMdd"_s);
}

// The days' axis counts days: a racing day's point sits on its date.
double dayNumber(const QDate& date)
{
    return double(date.toJulianDay());
}

// The racing days that name the axis: the first, then each far enough from the one before that
// their dates do not run into each other (some eight across the axis).
std::vector<QDate> labelledDays(const std::vector<QDate>& days)
{
    std::vector<QDate> labelled;
    if (days.empty())
        return labelled;
    const double gap = (dayNumber(days.back()) - dayNumber(days.front())) / 8;
    labelled.push_back(days.front());
    for (std::size_t i = 1; i < days.size(); ++i) {
        if (dayNumber(days[i]) - dayNumber(labelled.back()) >= gap)
            labelled.push_back(days[i]);
    }
    return labelled;
}

} // namespace

std::vector<std::pair<std::size_t, std::size_t>> RacingRuns(const std::vector<BalancePoint>& points)
{
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!runs.empty() && dayOf(points[i - 1]).daysTo(dayOf(points[i])) <= 2)
            runs.back().second = i;
        else
            runs.emplace_back(i, i);
    }
    return runs;
}

QColor BalanceChart::seriesColour(int series)
{
    // The Okabe–Ito palette, which readers with any of the common colour vision deficiencies
    // tell apart: reddish purple, blue, bluish green and orange stay near the hues of the
    // formations grid's titles (pink, blue, yellow, orange), whose yellow does not show on white
    // and whose pink, yellow and orange run together for red-green colour-blind readers.
    static const QColor colours[] = {QColor(0xCC, 0x79, 0xA7), QColor(0x00, 0x72, 0xB2), QColor(0x00, 0x9E, 0x73),
                                     QColor(0xE6, 0x9F, 0x00), QColor(0x00, 0x00, 0x00)};
    return colours[series];
}

BalanceChart::BalanceChart(QWidget* parent)
    : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignRight);
    chart()->setTitle(u"累積収支（円）"_s);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    // Amounts of yen read with their thousands separators.
    chart()->setLocalizeNumbers(true);
    chart()->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    // The series' own geometry follows the plot area after this signal: the lines are placed
    // once it has.
    connect(chart(), &QChart::plotAreaChanged, this, [this] { QMetaObject::invokeMethod(this, &BalanceChart::drawRuns, Qt::QueuedConnection); });
    setMinimumHeight(200);
}

void BalanceChart::clear()
{
    QChart* c = chart();
    c->removeAllSeries();
    for (QAbstractAxis* axis : c->axes())
        c->removeAxis(axis);
    for (Drawn& drawn : m_drawn)
        delete drawn.path;
    m_drawn.clear();
}

void BalanceChart::setPoints(const std::vector<BalancePoint>& points)
{
    std::vector<BalanceLine> lines;
    if (!points.empty()) {
        for (int series = 0; series <= kBetTypes; ++series)
            lines.push_back({series < kBetTypes ? BetTypeName(series) : u"合計"_s, seriesColour(series), series == kBetTypes, points, series});
    }
    setLines(lines);
    // Days with races still waiting for a result: their balance is not final yet, and says so.
    QList<QPointF> unsettled;
    for (const BalancePoint& point : points) {
        if (point.unsettled)
            unsettled.append(QPointF(dayNumber(dayOf(point)), double(point.cumulative[kBetTypes])));
    }
    if (!unsettled.isEmpty()) {
        QChart* c = chart();
        auto* marks = new QScatterSeries;
        marks->setName(u"未確定あり"_s);
        marks->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        marks->setMarkerSize(9);
        marks->setColor(QColor(160, 160, 160));
        marks->setBorderColor(QColor(90, 90, 90));
        marks->replace(unsettled);
        c->addSeries(marks);
        for (QAbstractAxis* axis : c->axes())
            marks->attachAxis(axis);
    }
}

void BalanceChart::setLines(const std::vector<BalanceLine>& lines)
{
    clear();
    std::vector<QDate> days;
    for (const BalanceLine& line : lines) {
        for (const BalancePoint& point : line.points)
            days.push_back(dayOf(point));
    }
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    // No day, no dates and no amounts: an empty plot, not a day that was never chosen.
    if (days.empty()) {
        drawRuns();
        return;
    }

    QChart* c = chart();
    // Dates under racing days only, at their points (half a day of room at each end).
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(dayNumber(days.front()) - 0.5, dayNumber(days.back()) + 0.5);
    axis->setStartValue(dayNumber(days.front()) - 0.5);
    for (const QDate& day : labelledDays(days))
        axis->append(day.toString(u"yyyy/MM/dd"_s), dayNumber(day));
    auto* yen = new QValueAxis;
    yen->setLabelFormat(u"%.0f"_s);
    c->addAxis(axis, Qt::AlignBottom);
    c->addAxis(yen, Qt::AlignLeft);

    double low = 0;
    double high = 0;
    for (const BalanceLine& line : lines) {
        // The series holds the points and names the line in the legend; the line itself joins
        // only the days of one run (drawRuns), so its own pen draws the points alone.
        auto* series = new QLineSeries;
        series->setName(line.name);
        QPen pen(line.colour);
        pen.setWidthF(line.bold ? 3.0 : 2.0);
        pen.setStyle(Qt::NoPen);
        series->setPen(pen);
        series->setPointsVisible(true);
        QList<QPointF> values;
        values.reserve(qsizetype(line.points.size()));
        for (const BalancePoint& point : line.points) {
            const double value = double(point.cumulative[std::size_t(line.column)]);
            values.append(QPointF(dayNumber(dayOf(point)), value));
            low = std::min(low, value);
            high = std::max(high, value);
        }
        series->replace(values);
        c->addSeries(series);
        series->attachAxis(axis);
        series->attachAxis(yen);
        auto* path = new QGraphicsPathItem(c);
        QPen linePen(line.colour);
        linePen.setWidthF(line.bold ? 2.5 : 1.5);
        path->setPen(linePen);
        path->setZValue(10); // over the grid, under nothing else: the legend stands beside the plot
        m_drawn.push_back({series, path, RacingRuns(line.points)});
    }
    // A little room above and below, and 0 always in sight.
    const double span = std::max(high - low, 1000.0);
    yen->setRange(low - span * 0.05, high + span * 0.05);
    yen->applyNiceNumbers();
    drawRuns();
}

void BalanceChart::drawRuns()
{
    const bool placed = !chart()->plotArea().isEmpty();
    for (Drawn& drawn : m_drawn) {
        QPainterPath path;
        if (placed) {
            for (const auto& [first, last] : drawn.runs) {
                for (std::size_t i = first; i <= last; ++i) {
                    const QPointF at = chart()->mapToPosition(drawn.series->at(int(i)), drawn.series);
                    if (i == first)
                        path.moveTo(at);
                    else
                        path.lineTo(at);
                }
            }
        }
        drawn.path->setPath(path);
    }
}

int BalanceChart::seriesCount() const
{
    return int(chart()->series().size());
}

double BalanceChart::lastValue(int series) const
{
    const auto* line = qobject_cast<const QXYSeries*>(chart()->series().value(series));
    return line && line->count() > 0 ? line->at(line->count() - 1).y() : 0.0;
}

int BalanceChart::segmentCount(int series) const
{
    if (series < 0 || std::size_t(series) >= m_drawn.size())
        return 0;
    const QPainterPath path = m_drawn[std::size_t(series)].path->path();
    int segments = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        segments += path.elementAt(i).isLineTo() ? 1 : 0;
    return segments;
}

} // namespace rfpro
