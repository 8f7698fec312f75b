/*
 * Times one fixed run of memory lookups on each processor in turn, sorts the results and narrows
 * the whole process to the fastest ones. The set of candidates is read once and remembered, so a
 * later call can return to processors an earlier call excluded.
 */
#include "bench/equalprocessors.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// Lookups scattered over a few megabytes, as a dictionary's are.
class TrialWork {
public:
    TrialWork() : table_(size_t(1) << 20) {
        uint32_t value = 1;
        for (uint32_t& slot : table_) {
            value = value * 1664525u + 1013904223u;
            slot = value;
        }
    }

    double Milliseconds() const {
        const auto start = std::chrono::steady_clock::now();
        uint32_t at = 0;
        for (int i = 0; i < 200000; ++i)
            at = table_[(at ^ uint32_t(i)) & (table_.size() - 1)];
        // The volatile store keeps the loop from being optimized away.
        sink_ = at;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }

private:
    std::vector<uint32_t> table_;
    mutable volatile uint32_t sink_ = 0;
};

cpu_set_t SetOf(const std::vector<int>& processors) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int processor : processors)
        CPU_SET(processor, &set);
    return set;
}

// Every thread of the process, this one included.
void KeepAllThreadsTo(const cpu_set_t& set) {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const pid_t thread = pid_t(std::stol(task.path().filename().string()));
        sched_setaffinity(thread, sizeof set, &set);
    }
}

// The processors the process was allowed when it first asked.
std::vector<int> Allowed() {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    std::vector<int> processors;
    for (int processor = 0; processor < CPU_SETSIZE; ++processor)
        if (CPU_ISSET(processor, &set))
            processors.push_back(processor);
    return processors;
}

// Must be first called before any narrowing here, as the static would otherwise hold the narrowed
// set for good.
const std::vector<int>& AllowedAtFirst() {
    static const std::vector<int> allowed = Allowed();
    return allowed;
}

} // namespace

EqualProcessors KeepToEqualProcessors(size_t least, double within) {
    const std::vector<int>& allowed = AllowedAtFirst();
    if (allowed.size() <= least)
        return {};

    static const TrialWork work;
    std::vector<std::pair<double, int>> times;
    for (int processor : allowed) {
        KeepThisThreadTo({processor});
        // The best of three runs counts, since an interruption can only lengthen a run.
        double best = work.Milliseconds();
        for (int trial = 0; trial < 2; ++trial)
            best = std::min(best, work.Milliseconds());
        times.emplace_back(best, processor);
    }
    std::sort(times.begin(), times.end());
    std::vector<int> kept;
    // With times 10, 11, 11.4 and 12 ms, `least` 2 and `within` 1.15, the limit is 11.5 ms: three
    // are kept and the spread is 1.14. Sorted times make the kept ones a prefix, which the
    // spread's index relies on.
    for (const auto& [milliseconds, processor] : times)
        if (kept.size() < least || milliseconds <= times.front().first * within)
            kept.push_back(processor);
    KeepAllThreadsTo(SetOf(kept));
    return {kept, times[kept.size() - 1].first / times.front().first};
}

void KeepThisThreadTo(const std::vector<int>& processors) {
    const cpu_set_t set = SetOf(processors.empty() ? AllowedAtFirst() : processors);
    sched_setaffinity(0, sizeof set, &set);
}
