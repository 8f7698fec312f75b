#pragma once
// Times our code and a baseline one after the other in every iteration,
// taking turns at going first, so that both sides of a ratio meet the same
// load on a shared machine. The benchmark's own time is ours; its counters
// give both sides' milliseconds an iteration and the baseline's time over
// ours ("speed_vs_<baseline>", above 1 where ours is faster). With
// --benchmark_repetitions every figure gets its min beside mean and median.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

template <typename Work> double SecondsOf(Work& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double MedianOf(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Both sides' seconds an iteration.
inline void ReportPaired(benchmark::State& state, const std::string& baselineName, double ours,
                         double baseline) {
    state.counters["ours_ms"] = 1000 * ours;
    state.counters[baselineName + "_ms"] = 1000 * baseline;
    state.counters["speed_vs_" + baselineName] = baseline / ours;
}

// `untimed` runs after each pair, outside both clocks (freeing what ours made).
template <typename Ours, typename Baseline, typename Untimed>
void RunPaired(benchmark::State& state, const std::string& baselineName, Ours ours,
               Baseline baseline, Untimed untimed) {
    double oursSeconds = 0;
    double baselineSeconds = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        double mine;
        if (oursFirst) {
            mine = SecondsOf(ours);
            baselineSeconds += SecondsOf(baseline);
        } else {
            baselineSeconds += SecondsOf(baseline);
            mine = SecondsOf(ours);
        }
        oursFirst = !oursFirst;
        oursSeconds += mine;
        state.SetIterationTime(mine);
        untimed();
    }
    const double iterations = double(state.iterations());
    ReportPaired(state, baselineName, oursSeconds / iterations, baselineSeconds / iterations);
}

// For work whose caches the other side's run would empty: all of the
// baseline's iterations run first, then all of ours, each timed alone, and
// the sides' medians are paired, so that a time slice lost to the machine's
// load in a short run does not count. The baseline is not in the
// benchmark's time.
template <typename Ours, typename Baseline>
void RunPairedApart(benchmark::State& state, const std::string& baselineName, Ours ours,
                    Baseline baseline) {
    std::vector<double> baselineSeconds;
    baselineSeconds.reserve(size_t(state.max_iterations));
    for (benchmark::IterationCount i = 0; i < state.max_iterations; ++i) {
        baselineSeconds.push_back(SecondsOf(baseline));
    }
    std::vector<double> oursSeconds;
    oursSeconds.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        oursSeconds.push_back(SecondsOf(ours));
        state.SetIterationTime(oursSeconds.back());
    }
    ReportPaired(state, baselineName, MedianOf(oursSeconds), MedianOf(baselineSeconds));
}

template <typename Ours, typename Baseline>
void RunPaired(benchmark::State& state, const std::string& baselineName, Ours ours,
               Baseline baseline) {
    RunPaired(state, baselineName, ours, baseline, [] {});
}

inline double MinimumOf(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// Registers a paired benchmark: manual time, and the min over repetitions.
#define PAIRED_BENCHMARK_OPTIONS                                                                   \
    UseManualTime()->ComputeStatistics("min", MinimumOf)->Unit(benchmark::kMillisecond)
