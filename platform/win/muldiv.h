#pragma once
// MulDiv: a × b / c through 64 bits, rounded half away from zero; -1 when c
// is 0 or the result does not fit 32 bits.

#include "platform/win/wintypes.h"

#include <cstdint>
#include <limits>

constexpr INT MulDiv(INT a, INT b, INT c) {
    if (c == 0)
        return -1;
    const int64_t product = int64_t(a) * int64_t(b);
    const int64_t magnitude = (product < 0 ? -product : product);
    const int64_t divisor = c < 0 ? -int64_t(c) : int64_t(c);
    int64_t result = (magnitude + divisor / 2) / divisor;
    if ((product < 0) != (c < 0))
        result = -result;
    if (result > std::numeric_limits<INT>::max() || result < std::numeric_limits<INT>::min())
        return -1;
    return INT(result);
}
