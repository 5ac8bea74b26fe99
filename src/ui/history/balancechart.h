// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The cumulative balance over the days: one line per bet type in its formation's colour and
// one for the total.

#include "history/figures.h"

#include <QChartView>

#include <vector>

namespace rfpro {

class BalanceChart : public QChartView
{
    Q_OBJECT

public:
    explicit BalanceChart(QWidget* parent = nullptr);

    void setPoints(const std::vector<BalancePoint>& points);
    // The series' names and their last values, for tests.
    int seriesCount() const;
    double lastValue(int series) const;
};

} // namespace rfpro
