// Our side and its peer timed in turn (A B A B ...), round by round, with
// the median of the per-round ratios and their range:
//   "first icon of 1000 programs: ours 41.2 ms, wrestool 60.3 ms, ratio 0.68 (0.64..0.73)".
// A side without an honest peer is timed alone and says why no ratio.
#pragma once

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kv::bench {

struct Side {
    Side(std::string name, std::function<void()> run, std::function<void()> prepare = {})
        : name(std::move(name)), run(std::move(run)), prepare(std::move(prepare)) {}
    std::string name;
    std::function<void()> run;
    // Run before every run of the side, outside the timing (dropping caches
    // for a cold run, resetting state); may be empty.
    std::function<void()> prepare;
};

struct Spread {
    double median = 0, min = 0, max = 0;
};

inline Spread SpreadOf(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

// Seconds per run of side: as many runs as fill minSeconds (at least one),
// their total divided by their count.
inline double SecondsPerRun(const Side& side, double minSeconds) {
    using Clock = std::chrono::steady_clock;
    double total = 0;
    int runs = 0;
    do {
        if (side.prepare)
            side.prepare();
        Clock::time_point start = Clock::now();
        side.run();
        total += std::chrono::duration<double>(Clock::now() - start).count();
        ++runs;
    } while (total < minSeconds);
    return total / runs;
}

struct Rounds {
    int rounds = 7;
    double minSeconds = 0.05; // per side and round
};

// Freed memory stays with the process, for both sides of a comparison made
// in one process. Left to glibc's moving trim and mmap thresholds, the order
// of the first runs decides whether every later run of one side pays for
// its pages again (the editor's peer took 0.55 or 1.0 ms a run, process by
// process, by that order alone). Called first thing in main.
inline void KeepFreedMemory() {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

// Keeps the compiler from dropping a result.
inline void Keep(const void* p) {
    asm volatile("" : : "g"(p) : "memory");
}

inline std::string Duration(double seconds) {
    char text[32];
    if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
    return text;
}

// Times ours and peer alternately and prints the medians and the ratio of
// ours to peer; returns the ratio's median, min and max. goal, when above 0,
// is printed beside it.
inline Spread Compare(const std::string& what, const Side& ours, const Side& peer,
                      Rounds rounds = {}, double goal = 0) {
    std::vector<double> oursTimes, peerTimes, ratios;
    SecondsPerRun(ours, 0); // one warm-up run each: code and file pages in
    SecondsPerRun(peer, 0);
    for (int r = 0; r < std::max(rounds.rounds, 5); ++r) {
        double a = SecondsPerRun(ours, rounds.minSeconds);
        double b = SecondsPerRun(peer, rounds.minSeconds);
        oursTimes.push_back(a);
        peerTimes.push_back(b);
        ratios.push_back(b > 0 ? a / b : 0);
    }
    Spread ratio = SpreadOf(ratios);
    std::printf("%s: %s %s, %s %s, ratio %.2f (%.2f..%.2f)", what.c_str(), ours.name.c_str(),
                Duration(SpreadOf(oursTimes).median).c_str(), peer.name.c_str(),
                Duration(SpreadOf(peerTimes).median).c_str(), ratio.median, ratio.min, ratio.max);
    if (goal > 0)
        std::printf(" (goal <= %.2f)", goal);
    std::printf("\n");
    std::fflush(stdout);
    return ratio;
}

// A side with no honest peer: its median time and the reason no ratio is printed.
inline Spread Alone(const std::string& what, const Side& side, const std::string& noPeerBecause,
                    Rounds rounds = {}) {
    std::vector<double> times;
    SecondsPerRun(side, 0);
    for (int r = 0; r < std::max(rounds.rounds, 5); ++r)
        times.push_back(SecondsPerRun(side, rounds.minSeconds));
    Spread t = SpreadOf(times);
    std::printf("%s: %s %s (%s..%s); no ratio: %s\n", what.c_str(), side.name.c_str(),
                Duration(t.median).c_str(), Duration(t.min).c_str(), Duration(t.max).c_str(),
                noPeerBecause.c_str());
    std::fflush(stdout);
    return t;
}

} // namespace kv::bench
