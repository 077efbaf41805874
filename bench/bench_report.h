#pragma once
// The one line of a benchmark that scripts/bench keeps: name, figure, floor and their ratio.
#include <cstdio>

namespace zuvo::bench {

inline void report(const char *name, double figure, double floor, const char *unit)
{
    std::printf("bench %s: %.3f %s, floor %.3f %s, ratio %.2f\n", name, figure, unit, floor, unit,
        floor > 0 ? figure / floor : 0.0);
    std::fflush(stdout);
}

} // namespace zuvo::bench
