// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The cumulative balance over the racing days: a point per racing day for each line (the bet
// types and the total, or two theories' totals), the days of one meeting joined by a line, the
// weeks between left open.

#include "history/figures.h"

#include <QChartView>
#include <QColor>
#include <QString>

#include <utility>
#include <vector>

class QGraphicsPathItem;
class QLineSeries;

namespace rfpro {

// The runs of racing days drawn as one line, as the first and last index of each: days at most
// two days apart (a weekend, a holiday Monday) belong to one run; a longer wait had no racing.
std::vector<std::pair<std::size_t, std::size_t>> RacingRuns(const std::vector<BalancePoint>& points);

// One line of the chart: its racing days and the balance it shows of each (cumulative[column]).
struct BalanceLine
{
    QString name;
    QColor colour;
    bool bold = false;
    std::vector<BalancePoint> points;
    int column = kBetTypes;
};

class BalanceChart : public QChartView
{
    Q_OBJECT

public:
    explicit BalanceChart(QWidget* parent = nullptr);

    // A line per bet type and the total, with the days still waiting for a result marked.
    void setPoints(const std::vector<BalancePoint>& points);
    // Any lines, each over its own days; the axis spans them all.
    void setLines(const std::vector<BalanceLine>& lines);
    // The series' names and their last values, for tests.
    int seriesCount() const;
    double lastValue(int series) const;
    // The colour of a bet type's line (4: the total).
    static QColor seriesColour(int series);
    // The line segments drawn for a line (by setPoints: a bet type, 4: the total), for tests.
    int segmentCount(int series) const;

private:
    struct Drawn
    {
        QLineSeries* series = nullptr;
        QGraphicsPathItem* path = nullptr;
        std::vector<std::pair<std::size_t, std::size_t>> runs;
    };

    void clear();
    void drawRuns();

    std::vector<Drawn> m_drawn;
};

} // namespace rfpro
