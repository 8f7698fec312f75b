/*
 * Keeps two running totals and compares them.
 */
#include "platform/win/postedmessages.h"

#include <atomic>

namespace {

std::atomic<uint64_t> posted{0};
std::atomic<uint64_t> delivered{0};

} // namespace

void CountPostedMessage() {
    posted.fetch_add(1, std::memory_order_release);
}

void CountDeliveredMessage() {
    delivered.fetch_add(1, std::memory_order_release);
}

bool MessagesWaiting() {
    // Read before `posted`: the other way round, messages posted and delivered in between could
    // hide one still waiting.
    uint64_t done = delivered.load(std::memory_order_acquire);
    return posted.load(std::memory_order_acquire) > done;
}
