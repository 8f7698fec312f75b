#pragma once
// The count of markers alive in the process, kept by each thread in a part
// of its own: a marker made or gone costs no locked instruction, which would
// wait for every write before it to reach memory (a long document opens
// with hundreds of thousands of markers, each in a sentence just written).
// The total adds up the parts.

#include <cstddef>
#include <cstdint>

class LiveMarkerCount {
public:
    static void Add(int64_t step);
    static size_t Total();
};
