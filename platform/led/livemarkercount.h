#pragma once
// The count of markers alive in the process, kept by each thread in a part
// of its own: a marker made or gone costs no locked instruction, which would
// wait for every write before it to reach memory (a long document opens
// with hundreds of thousands of markers, each in a sentence just written).
// The total adds up the parts.

#include <atomic>
#include <cstddef>
#include <cstdint>

class LiveMarkerCount {
public:
    // Inline: every marker made and gone runs it.
    static void Add(int64_t step) {
        if (std::atomic<int64_t>* count = tCount) [[likely]]
            count->store(count->load(std::memory_order_relaxed) + step, std::memory_order_relaxed);
        else
            AddWithoutPart(step);
    }
    static size_t Total();

private:
    struct ThreadPart;
    static void AddWithoutPart(int64_t step);

    // This thread's part, once it has one; only this thread writes it.
    static constinit inline thread_local std::atomic<int64_t>* tCount = nullptr;
};
