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
#include <string>
#include <vector>

template <typename Work> double SecondsOf(Work& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline void ReportPaired(benchmark::State& state, const std::string& baselineName,
                         double oursSeconds, double baselineSeconds) {
    const double iterations = double(state.iterations());
    state.counters["ours_ms"] = 1000 * oursSeconds / iterations;
    state.counters[baselineName + "_ms"] = 1000 * baselineSeconds / iterations;
    state.counters["speed_vs_" + baselineName] = baselineSeconds / oursSeconds;
}

template <typename Ours, typename Baseline>
void RunPaired(benchmark::State& state, const std::string& baselineName, Ours ours,
               Baseline baseline) {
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
    }
    ReportPaired(state, baselineName, oursSeconds, baselineSeconds);
}

// For work whose caches the other side's run would empty: all of the
// baseline's iterations run first, timed alone, then all of ours, and the two
// totals are paired. The baseline's edits are not in the benchmark's time.
template <typename Ours, typename Baseline>
void RunPairedApart(benchmark::State& state, const std::string& baselineName, Ours ours,
                    Baseline baseline) {
    double baselineSeconds = 0;
    for (benchmark::IterationCount i = 0; i < state.max_iterations; ++i) {
        baselineSeconds += SecondsOf(baseline);
    }
    double oursSeconds = 0;
    for (auto _ : state) {
        const double mine = SecondsOf(ours);
        oursSeconds += mine;
        state.SetIterationTime(mine);
    }
    ReportPaired(state, baselineName, oursSeconds, baselineSeconds);
}

inline double MinimumOf(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// Registers a paired benchmark: manual time, and the min over repetitions.
#define PAIRED_BENCHMARK_OPTIONS                                                                   \
    UseManualTime()->ComputeStatistics("min", MinimumOf)->Unit(benchmark::kMillisecond)
