#include "platform/win/tickcount.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace {

std::mutex& sourceLock() {
    static std::mutex m;
    return m;
}

std::function<DWORD()>& source() {
    static std::function<DWORD()> s;
    return s;
}

// Set while a test's clock stands in: the real clock is read without the
// lock, which engine threads would otherwise take once per translation.
std::atomic<bool> replaced{false};

DWORD realTickCount() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    return static_cast<DWORD>(static_cast<uint64_t>(ms));
}

} // namespace

DWORD GetTickCount() {
    if (!replaced.load(std::memory_order_acquire))
        return realTickCount();
    std::lock_guard lock(sourceLock());
    return source() ? source()() : realTickCount();
}

void SetTickCountSource(std::function<DWORD()> s) {
    std::lock_guard lock(sourceLock());
    source() = std::move(s);
    replaced.store(bool(source()), std::memory_order_release);
}
