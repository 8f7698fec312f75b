#pragma once
// A virtual machine's processors need not run at one speed: its share of
// the host's cores changes with the host's other guests, and the same work
// can take nearly twice as long on one processor as on the next. A ratio
// of two threads' times then says more about where each thread ran than
// about the code. Benchmarks that set one thread's work against another's
// keep the process, before each repetition, to processors that were just
// seen running the same work equally fast.

#include <cstddef>
#include <vector>

struct EqualProcessors {
    // The processors the process is kept to, fastest first; none where it
    // could not be.
    std::vector<int> processors;
    // The slowest kept processor's time for the trial work over the fastest's.
    double spread = 0;
};

// Times a fixed piece of work on every processor the process may use, then
// keeps every thread of the process (and those it makes later) to the
// fastest processors, at least `least` of them, adding those within
// `within` times the fastest's time.
EqualProcessors KeepToEqualProcessors(size_t least = 4, double within = 1.15);

// Keeps the calling thread to `processors` (all where none), until the next
// KeepToEqualProcessors.
void KeepThisThreadTo(const std::vector<int>& processors);
