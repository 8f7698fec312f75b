/*
 * Keeps one thread id in an atomic, so that different threads may set and read it without a lock.
 */
#include "platform/ui/messagethread.h"

#include <atomic>

namespace {

std::atomic<DWORD> messageThreadId{0};

} // namespace

void SetMessageThreadId(DWORD id) {
    messageThreadId = id;
}

DWORD MessageThreadId() {
    return messageThreadId;
}
