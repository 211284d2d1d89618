#pragma once

// How the benchmarks time what a user waits for: by the median and the
// slowest of many runs, since the user feels the slow one, which the
// fastest or the mean of many iterations hides.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

inline double Slowest(const std::vector<double> &values) { return *std::max_element(values.begin(), values.end()); }

// `runs` runs of one iteration each, in milliseconds, reported by their
// median (`_median`) and the slowest (`_max`).
template <int runs>
void Runs(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(runs)
        ->ComputeStatistics("max", Slowest)
        ->ReportAggregatesOnly(true);
}

// The time of every event of one run, such as each move to the next
// picture of one window or each edit the overlay follows. Report() gives
// them as the counters median_ms and max_ms.
class EventTimes {
public:
    // Runs `event` and keeps how long it took.
    template <typename Event>
    void Time(Event &&event)
    {
        const auto start = std::chrono::steady_clock::now();
        event();
        const auto end = std::chrono::steady_clock::now();
        milliseconds_.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }

    std::size_t size() const { return milliseconds_.size(); }

    // `prefix` tells apart the events of two kinds timed in one run.
    void Report(benchmark::State &state, const std::string &prefix = "") const
    {
        if (milliseconds_.empty())
            return;
        std::vector<double> sorted = milliseconds_;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        state.counters[prefix + "median_ms"] = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        state.counters[prefix + "max_ms"] = sorted.back();
        state.counters[prefix + "events"] = double(n);
    }

private:
    std::vector<double> milliseconds_;
};
