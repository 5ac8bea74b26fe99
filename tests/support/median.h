#pragma once

// The median of a benchmark's timings.

#include <algorithm>
#include <vector>

namespace rfpro::test {

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace rfpro::test
