// What the benchmarks share: running a peer command, and the medians of
// repeated runs for the ratios they print.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench/support/run_quiet.h"

namespace kv::bench {

// Keeps the median real time, in milliseconds, of every benchmark that ran
// with repetitions.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name != "median" || run.error_occurred)
                continue;
            double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            medians_[run.run_name.function_name] = seconds * 1e3;
        }
    }
    // 0 when the benchmark did not run or failed.
    double Median(const std::string& name) const {
        auto found = medians_.find(name);
        return found == medians_.end() ? 0 : found->second;
    }

  private:
    std::map<std::string, double> medians_;
};

} // namespace kv::bench
