// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The cumulative balance over the racing days: a point per racing day for each bet type and the
// total, the days of one meeting joined by a line, the weeks between left open.

#include "history/figures.h"

#include <QChartView>

#include <array>
#include <utility>
#include <vector>

class QGraphicsPathItem;
class QLineSeries;

namespace rfpro {

// The runs of racing days drawn as one line, as the first and last index of each: days at most
// two days apart (a weekend, a holiday Monday) belong to one run; a longer wait had no racing.
std::vector<std::pair<std::size_t, std::size_t>> RacingRuns(const std::vector<BalancePoint>& points);

class BalanceChart : public QChartView
{
    Q_OBJECT

public:
    explicit BalanceChart(QWidget* parent = nullptr);

    void setPoints(const std::vector<BalancePoint>& points);
    // The series' names and their last values, for tests.
    int seriesCount() const;
    double lastValue(int series) const;
    // The colour of a bet type's line (4: the total).
    static QColor seriesColour(int series);
    // The line segments drawn for a bet type (4: the total), for tests.
    int segmentCount(int series) const;

private:
    void drawRuns();

    std::vector<std::pair<std::size_t, std::size_t>> m_runs;
    std::array<QLineSeries*, kBetTypes + 1> m_series{};
    std::array<QGraphicsPathItem*, kBetTypes + 1> m_lines{};
};

} // namespace rfpro
