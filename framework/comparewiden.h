#pragma once
// Compares the first n UTF-16 units of two texts as unsigned numbers.

#include <cstddef>

// 0 when equal; -1 when at the first difference a's unit is smaller, 1 when larger.
inline int CompareWideN(const char16_t* a, const char16_t* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}
