#include "platform/led/livemarkercount.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace {

struct Parts {
    std::mutex mutex;
    std::vector<const std::atomic<int64_t>*> live;
    // What the threads that ended counted.
    int64_t ended = 0;
};

// Never destroyed: markers may still go while static objects are.
Parts& AllParts() {
    static Parts* const parts = new Parts;
    return *parts;
}

thread_local bool tPartEnded = false;

} // namespace

struct LiveMarkerCount::ThreadPart {
    ThreadPart() {
        Parts& parts = AllParts();
        std::lock_guard lock(parts.mutex);
        parts.live.push_back(&count);
        tCount = &count;
    }
    ~ThreadPart() {
        Parts& parts = AllParts();
        std::lock_guard lock(parts.mutex);
        parts.ended += count.load(std::memory_order_relaxed);
        std::erase(parts.live, &count);
        tCount = nullptr;
        tPartEnded = true;
    }
    std::atomic<int64_t> count{0};
};

// Apart, so that the common way keeps no registers.
[[gnu::noinline]] void LiveMarkerCount::AddWithoutPart(int64_t step) {
    // Markers still going after the thread's part ended count with the
    // threads that ended.
    if (tPartEnded) {
        Parts& parts = AllParts();
        std::lock_guard lock(parts.mutex);
        parts.ended += step;
        return;
    }
    thread_local ThreadPart part;
    part.count.store(part.count.load(std::memory_order_relaxed) + step, std::memory_order_relaxed);
}

size_t LiveMarkerCount::Total() {
    Parts& parts = AllParts();
    std::lock_guard lock(parts.mutex);
    int64_t total = parts.ended;
    for (const std::atomic<int64_t>* count : parts.live)
        total += count->load(std::memory_order_relaxed);
    return total > 0 ? size_t(total) : 0;
}
