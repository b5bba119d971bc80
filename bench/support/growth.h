// How a cost grows with the number of entries: the cost per entry at each
// size, the sizes timed in turn round by round, so that the machine's load
// falls on all of them alike:
//   "growth, per entry: 100: 11.9 us (11.2..12.6), 1000: 7.5 us (...), ..."
// Linear growth keeps the figure flat (or falling, as a fixed part spreads).
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/interleaved.h"

namespace kv::bench {

struct GrowthStep {
    std::string label; // "100", "8 x 1,000"
    double entries;    // what the cost is divided by
    Side side;
};

inline void PrintGrowth(const std::string& what, const std::vector<GrowthStep>& steps,
                        const std::vector<std::vector<double>>& perEntry) {
    std::printf("%s:", what.c_str());
    for (size_t s = 0; s < steps.size(); ++s) {
        Spread t = SpreadOf(perEntry[s]);
        std::printf("%s %s: %.2f us (%.2f..%.2f)", s ? "," : "", steps[s].label.c_str(),
                    t.median * 1e6, t.min * 1e6, t.max * 1e6);
    }
    std::printf("\n");
    std::fflush(stdout);
}

// Seconds per entry of every step: each step's time over its entries.
inline void Growth(const std::string& what, const std::vector<GrowthStep>& steps,
                   Rounds rounds = {5, 0.05}) {
    std::vector<std::vector<double>> perEntry(steps.size());
    for (const GrowthStep& step : steps)
        SecondsPerRun(step.side, 0);
    for (int r = 0; r < std::max(rounds.rounds, 5); ++r)
        for (size_t s = 0; s < steps.size(); ++s)
            perEntry[s].push_back(SecondsPerRun(steps[s].side, rounds.minSeconds) /
                                  steps[s].entries);
    PrintGrowth(what, steps, perEntry);
}

// The same for sides that carry a fixed cost of their own (a whole process):
// each round times the baseline (the same work without the entries) first,
// and a step's cost is its time less the baseline's, over its entries. A
// second line gives each step's cost over the step before, per entry added,
// which stays flat when the growth is linear even where a fixed part (the
// first of something) weighs on the small steps.
inline void GrowthOver(const std::string& what, const Side& baseline,
                       const std::vector<GrowthStep>& steps, Rounds rounds = {5, 0}) {
    std::vector<std::vector<double>> perEntry(steps.size()), perAdded(steps.size());
    SecondsPerRun(baseline, 0);
    for (const GrowthStep& step : steps)
        SecondsPerRun(step.side, 0);
    for (int r = 0; r < std::max(rounds.rounds, 5); ++r) {
        double base = SecondsPerRun(baseline, rounds.minSeconds), before = base;
        for (size_t s = 0; s < steps.size(); ++s) {
            double t = SecondsPerRun(steps[s].side, rounds.minSeconds);
            perEntry[s].push_back((t - base) / steps[s].entries);
            if (s > 0)
                perAdded[s].push_back((t - before) / (steps[s].entries - steps[s - 1].entries));
            before = t;
        }
    }
    PrintGrowth(what, steps, perEntry);
    std::vector<GrowthStep> added(steps.begin() + 1, steps.end());
    perAdded.erase(perAdded.begin());
    PrintGrowth(what + ", each step over the one before, per entry added", added, perAdded);
}

} // namespace kv::bench
