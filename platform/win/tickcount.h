#pragma once
// The millisecond tick count since start-up, 32 bits wide so that it wraps
// after 49.7 days, as the Win32 tick count does. Tests can drive it.

#include "platform/win/wintypes.h"

#include <functional>

DWORD GetTickCount();

// Elapsed milliseconds from `earlier` to `later`, right across the wrap.
inline DWORD TickDifference(DWORD later, DWORD earlier) {
    return later - earlier;
}

// Replaces the clock for tests; an empty function restores the real one.
void SetTickCountSource(std::function<DWORD()> source);
