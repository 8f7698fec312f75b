#include "platform/win/tickcount.h"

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

DWORD realTickCount() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    return static_cast<DWORD>(static_cast<uint64_t>(ms));
}

} // namespace

DWORD GetTickCount() {
    std::lock_guard lock(sourceLock());
    return source() ? source()() : realTickCount();
}

void SetTickCountSource(std::function<DWORD()> s) {
    std::lock_guard lock(sourceLock());
    source() = std::move(s);
}
