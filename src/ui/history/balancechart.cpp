// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/balancechart.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// The formations grid's title colours; the exacta's yellow darkened to show on white.
QColor seriesColour(int series)
{
    static const QColor colours[] = {QColor(255, 0, 128), QColor(0, 0, 255), QColor(200, 160, 0),
                                     QColor(255, 128, 0), QColor(0, 0, 0)};
    return colours[series];
}

} // namespace

BalanceChart::BalanceChart(QWidget* parent)
    : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignRight);
    chart()->setTitle(u"累積収支（円）"_s);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    setMinimumHeight(200);
}

void BalanceChart::setPoints(const std::vector<BalancePoint>& points)
{
    QChart* c = chart();
    c->removeAllSeries();
    for (QAbstractAxis* axis : c->axes())
        c->removeAxis(axis);

    auto* days = new QDateTimeAxis;
    days->setFormat(u"yyyy/MM/dd"_s);
    days->setTickCount(points.size() > 1 ? int(std::min<std::size_t>(points.size(), 6)) : 2);
    auto* yen = new QValueAxis;
    yen->setLabelFormat(u"%.0f"_s);
    c->addAxis(days, Qt::AlignBottom);
    c->addAxis(yen, Qt::AlignLeft);

    // The days' times once for the five lines (ten years are a thousand days).
    std::vector<double> times;
    times.reserve(points.size());
    for (const BalancePoint& point : points)
        times.push_back(double(QDateTime(QDate::fromString(point.ymd, u"yyyyMMdd"_s), QTime(0, 0)).toMSecsSinceEpoch()));
    double low = 0;
    double high = 0;
    for (int series = 0; series <= kBetTypes; ++series) {
        auto* line = new QLineSeries;
        line->setName(series < kBetTypes ? BetTypeName(series) : u"合計"_s);
        QPen pen(seriesColour(series));
        pen.setWidthF(series < kBetTypes ? 1.5 : 2.5);
        line->setPen(pen);
        QList<QPointF> values;
        values.reserve(qsizetype(points.size()) + 1);
        // Every line starts at 0 the day before the first, so one day still draws a line.
        if (!points.empty()) {
            const QDateTime first = QDateTime(QDate::fromString(points.front().ymd, u"yyyyMMdd"_s), QTime(0, 0));
            values.append(QPointF(double(first.addDays(-1).toMSecsSinceEpoch()), 0));
        }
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
    if (points.empty()) {
        const QDateTime today(QDate::currentDate(), QTime(0, 0));
        days->setRange(today.addDays(-1), today);
    } else {
        days->setRange(QDateTime(QDate::fromString(points.front().ymd, u"yyyyMMdd"_s), QTime(0, 0)).addDays(-1),
                       QDateTime(QDate::fromString(points.back().ymd, u"yyyyMMdd"_s), QTime(0, 0)));
    }
    // A little room above and below, and 0 always in sight.
    const double span = std::max(high - low, 1000.0);
    yen->setRange(low - span * 0.05, high + span * 0.05);
    yen->applyNiceNumbers();
}

int BalanceChart::seriesCount() const
{
    return int(chart()->series().size());
}

double BalanceChart::lastValue(int series) const
{
    const auto* line = qobject_cast<const QLineSeries*>(chart()->series().value(series));
    return line && line->count() > 0 ? line->at(line->count() - 1).y() : 0.0;
}

} // namespace rfpro
