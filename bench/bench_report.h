#pragma once
// How every benchmark measures and reports: its figure and its floor sampled in turn in one process
// (floor, figure, floor, figure, ...), so a change in the machine's load falls on both alike, and
// the medians of the two, so one slow sample moves neither. The line scripts/bench keeps gives the
// medians, their ratio and the spread of each (lowest and highest sample): a figure worth
// comparing moves only when the code does, and the spread shows how far one run could be trusted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace zuvo::bench {

// The middle of the values (the upper one of an even count); -1 when there are none.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// The milliseconds work() took.
template <typename Work> double timedMs(Work &&work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

struct Samples
{
    std::vector<double> figure;
    std::vector<double> floor;
};

// `rounds` times the floor, then the figure: each call returns one sample, or a negative value
// when its run failed, which ends the sampling with nothing.
template <typename Floor, typename Figure>
std::optional<Samples> interleaved(int rounds, Floor &&floor, Figure &&figure)
{
    Samples samples;
    for (int round = 0; round < rounds; ++round) {
        const double low = floor();
        if (low < 0)
            return std::nullopt;
        const double high = figure();
        if (high < 0)
            return std::nullopt;
        samples.floor.push_back(low);
        samples.figure.push_back(high);
    }
    return samples;
}

// "bench NAME: FIGURE UNIT, floor FLOOR UNIT, ratio R (figure LOW-HIGH of N, floor LOW-HIGH of
// M)": the medians, their ratio, and the extremes and number of the samples of each.
inline void report(const char *name, const Samples &samples, const char *unit)
{
    if (samples.figure.empty() || samples.floor.empty())
        return;
    const double figure = median(samples.figure);
    const double floor = median(samples.floor);
    const auto [figureLow, figureHigh]
        = std::minmax_element(samples.figure.begin(), samples.figure.end());
    const auto [floorLow, floorHigh]
        = std::minmax_element(samples.floor.begin(), samples.floor.end());
    std::printf("bench %s: %.3f %s, floor %.3f %s, ratio %.2f (figure %.3f-%.3f of %zu, floor "
                "%.3f-%.3f of %zu)\n",
        name, figure, unit, floor, unit, floor > 0 ? figure / floor : 0.0, *figureLow, *figureHigh,
        samples.figure.size(), *floorLow, *floorHigh, samples.floor.size());
    std::fflush(stdout);
}

} // namespace zuvo::bench
