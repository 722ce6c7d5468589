// The middle of a set of measurements, which one slow run does not move.
#pragma once
#include <algorithm>
#include <vector>

// -1 for no values; the mean of the two middle ones for an even count.
inline double median(std::vector<double> values)
{
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median when every run was measured; -1 when one was not (-1 among the values) or none ran.
inline double medianOfAll(const std::vector<double>& values)
{
    return std::find(values.begin(), values.end(), -1.0) == values.end() ? median(values) : -1;
}
