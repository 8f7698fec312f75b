#pragma once
// Fetching memory another thread has just written costs a cache line's trip
// between processors, a quarter of a microsecond here; reads that each find
// the next address pay it one after the other. A thread that knows what it
// is about to read asks for all of it at once, so the trips overlap.

#include <cstddef>

namespace prefetch {
// Rw: 0 to be read soon, 1 to be written soon.
template <int Rw> inline void lines(const void* object, size_t bytes) {
    constexpr size_t kLine = 64;
    // Nothing to fetch, and no address past null to form.
    if (!object)
        return;
    const char* first = static_cast<const char*>(object);
    for (size_t offset = 0; offset < bytes; offset += kLine)
        __builtin_prefetch(first + offset, Rw);
}
} // namespace prefetch

// Asks for the `bytes` from `object` on, to be read soon.
inline void PrefetchLines(const void* object, size_t bytes) {
    prefetch::lines<0>(object, bytes);
}

// The same, for an object to be written soon.
inline void PrefetchLinesToWrite(void* object, size_t bytes) {
    prefetch::lines<1>(object, bytes);
}
