#pragma once
// One character range of a word, in UTF-16 units relative to the start of the
// sentence text on its side.

#include <cstdint>

struct WordRange {
    uint32_t Start = 0;
    uint32_t Length = 0;
    bool operator==(const WordRange&) const = default;
};
