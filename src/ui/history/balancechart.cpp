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
std::vector<std::size_t> labelledDays(const std::vector<BalancePoint>& points)
{
    std::vector<std::size_t> labelled;
    if (points.empty())
        return labelled;
    const double span = dayNumber(dayOf(points.back())) - dayNumber(dayOf(points.front()));
    const double gap = span / 8;
    labelled.push_back(0);
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (dayNumber(dayOf(points[i])) - dayNumber(dayOf(points[labelled.back()])) >= gap)
            labelled.push_back(i);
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
    for (int series = 0; series <= kBetTypes; ++series) {
        auto* line = new QGraphicsPathItem(chart());
        QPen pen(seriesColour(series));
        pen.setWidthF(series < kBetTypes ? 1.5 : 2.5);
        line->setPen(pen);
        line->setZValue(10); // over the grid, under nothing else: the legend stands beside the plot
        m_lines[std::size_t(series)] = line;
    }
    // The series' own geometry follows the plot area after this signal: the lines are placed
    // once it has.
    connect(chart(), &QChart::plotAreaChanged, this, [this] { QMetaObject::invokeMethod(this, &BalanceChart::drawRuns, Qt::QueuedConnection); });
    setMinimumHeight(200);
}

void BalanceChart::setPoints(const std::vector<BalancePoint>& points)
{
    QChart* c = chart();
    c->removeAllSeries();
    for (QAbstractAxis* axis : c->axes())
        c->removeAxis(axis);
    m_series = {};
    m_runs = RacingRuns(points);
    // No day, no dates and no amounts: an empty plot, not a day that was never chosen.
    if (points.empty()) {
        drawRuns();
        return;
    }

    // Dates under racing days only, at their points (half a day of room at each end).
    auto* days = new QCategoryAxis;
    days->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    days->setRange(dayNumber(dayOf(points.front())) - 0.5, dayNumber(dayOf(points.back())) + 0.5);
    days->setStartValue(dayNumber(dayOf(points.front())) - 0.5);
    for (std::size_t i : labelledDays(points))
        days->append(dayOf(points[i]).toString(u"yyyy/MM/dd"_s), dayNumber(dayOf(points[i])));
    auto* yen = new QValueAxis;
    yen->setLabelFormat(u"%.0f"_s);
    c->addAxis(days, Qt::AlignBottom);
    c->addAxis(yen, Qt::AlignLeft);

    // The days' places once for the five series (ten years are a thousand days).
    std::vector<double> times;
    times.reserve(points.size());
    for (const BalancePoint& point : points)
        times.push_back(dayNumber(dayOf(point)));
    double low = 0;
    double high = 0;
    for (int series = 0; series <= kBetTypes; ++series) {
        // The series holds the points and names the line in the legend; the line itself joins
        // only the days of one run (drawRuns), so its own pen draws the points alone.
        auto* line = new QLineSeries;
        line->setName(series < kBetTypes ? BetTypeName(series) : u"合計"_s);
        QPen pen(seriesColour(series));
        pen.setWidthF(series < kBetTypes ? 2.0 : 3.0);
        pen.setStyle(Qt::NoPen);
        line->setPen(pen);
        line->setPointsVisible(true);
        QList<QPointF> values;
        values.reserve(qsizetype(points.size()));
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double value = double(points[i].cumulative[std::size_t(series)]);
            values.append(QPointF(times[i], value));
            low = std::min(low, value);
            high = std::max(high, value);
        }
        line->replace(values);
        c->addSeries(line);
        line->attachAxis(days);
        line->attachAxis(yen);
        m_series[std::size_t(series)] = line;
    }
    // Days with races still waiting for a result: their balance is not final yet, and says so.
    QList<QPointF> unsettled;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].unsettled)
            unsettled.append(QPointF(times[i], double(points[i].cumulative[kBetTypes])));
    }
    if (!unsettled.isEmpty()) {
        auto* marks = new QScatterSeries;
        marks->setName(u"未確定あり"_s);
        marks->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        marks->setMarkerSize(9);
        marks->setColor(QColor(160, 160, 160));
        marks->setBorderColor(QColor(90, 90, 90));
        marks->replace(unsettled);
        c->addSeries(marks);
        marks->attachAxis(days);
        marks->attachAxis(yen);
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
    for (int series = 0; series <= kBetTypes; ++series) {
        QPainterPath path;
        QLineSeries* line = m_series[std::size_t(series)];
        if (line && placed) {
            for (const auto& [first, last] : m_runs) {
                for (std::size_t i = first; i <= last; ++i) {
                    const QPointF at = chart()->mapToPosition(line->at(int(i)), line);
                    if (i == first)
                        path.moveTo(at);
                    else
                        path.lineTo(at);
                }
            }
        }
        m_lines[std::size_t(series)]->setPath(path);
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
    const QPainterPath path = m_lines[std::size_t(series)]->path();
    int segments = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        segments += path.elementAt(i).isLineTo() ? 1 : 0;
    return segments;
}

} // namespace rfpro
