#pragma once

// The median of a benchmark's timings, and the timing of one piece of work.

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace rfpro::test {

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// How long `work` takes, in milliseconds.
inline double Millis(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace rfpro::test
