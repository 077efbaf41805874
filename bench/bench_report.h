#pragma once
// The one line of a benchmark that scripts/bench keeps: name, figure, floor and their ratio.
#include <algorithm>
#include <cstdio>
#include <vector>

namespace zuvo::bench {

inline void report(const char *name, double figure, double floor, const char *unit)
{
    std::printf("bench %s: %.3f %s, floor %.3f %s, ratio %.2f\n", name, figure, unit, floor, unit,
        floor > 0 ? figure / floor : 0.0);
    std::fflush(stdout);
}

// The middle of the values (the upper one of an even count); -1 when there are none.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace zuvo::bench
