#pragma once
// Benchmarks that set our code beside a baseline print, after Google
// Benchmark's own table, the min and median time of both sides over the
// repetitions (--benchmark_repetitions) and the ratio of each.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

class SideBySideReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                fTimes[run.run_name.str()].push_back(run.real_accumulated_time /
                                                     double(run.iterations));
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    struct Figures {
        double min = 0;
        double median = 0;
        bool found = false;
    };

    // Seconds per iteration of a benchmark by its name ("BM_Edit/1000").
    Figures Get(const std::string& name) const {
        auto it = fTimes.find(name);
        if (it == fTimes.end() || it->second.empty()) {
            return {};
        }
        std::vector<double> times = it->second;
        std::sort(times.begin(), times.end());
        size_t n = times.size();
        double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
        return {times.front(), median, true};
    }

    // One line: both sides in microseconds (each divided by `per`, the
    // operations one iteration makes) and how many times faster ours is.
    void PrintRatio(const std::string& label, const std::string& ours, const std::string& theirs,
                    double per = 1) const {
        Figures a = Get(ours);
        Figures b = Get(theirs);
        if (!a.found || !b.found) {
            return;
        }
        std::printf("%s: ours %.3f us (median %.3f), baseline %.3f us (median %.3f): "
                    "%.1fx faster (median %.1fx)\n",
                    label.c_str(), a.min / per * 1e6, a.median / per * 1e6, b.min / per * 1e6,
                    b.median / per * 1e6, b.min / a.min, b.median / a.median);
    }

    // Two of our own figures set side by side: second over first.
    void PrintGrowth(const std::string& label, const std::string& first,
                     const std::string& second) const {
        Figures a = Get(first);
        Figures b = Get(second);
        if (a.found && b.found) {
            std::printf("%s: %.2fx (median %.2fx)\n", label.c_str(), b.min / a.min,
                        b.median / a.median);
        }
    }

private:
    std::map<std::string, std::vector<double>> fTimes;
};

// Runs the benchmarks named on the command line, then `compare`.
inline int RunSideBySide(int argc, char** argv,
                         const std::function<void(const SideBySideReporter&)>& compare) {
    benchmark::Initialize(&argc, argv);
    SideBySideReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    compare(reporter);
    benchmark::Shutdown();
    return 0;
}
