/*
 * Keeps one atomic count for the process; relaxed order is enough because no other data is
 * published through it.
 */
#include "platform/com/liveobjects.h"

#include <atomic>

namespace {

std::atomic<size_t> liveObjects{0};

} // namespace

size_t LiveComObjectCount() {
    return liveObjects.load(std::memory_order_relaxed);
}

void CountComObjectMade() {
    liveObjects.fetch_add(1, std::memory_order_relaxed);
}

void CountComObjectGone() {
    liveObjects.fetch_sub(1, std::memory_order_relaxed);
}
