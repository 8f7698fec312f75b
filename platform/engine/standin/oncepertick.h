#pragma once
// A costly look at something that seldom changes, such as files on disk,
// taken at most once per tick of the clock (GetTickCount) while what it
// finds holds: a change is seen from the next tick on, however many ask
// within one. What fails to hold is looked at again at every asking.

#include "platform/win/tickcount.h"

#include <atomic>
#include <cstdint>

class OncePerTick {
public:
    OncePerTick() = default;
    // A copy looks afresh.
    OncePerTick(const OncePerTick&) {}
    OncePerTick& operator=(const OncePerTick&) {
        held_.store(kNever, std::memory_order_relaxed);
        return *this;
    }

    // Whether `holds()`, asked again only in a tick after the last one in
    // which it held. The tick is read first: a change made after a look
    // lies in that look's tick or a later one.
    template <class Holds> bool Check(const Holds& holds) const {
        const uint64_t now = kLooked | GetTickCount();
        if (held_.load(std::memory_order_acquire) == now)
            return true;
        if (!holds())
            return false;
        held_.store(now, std::memory_order_release);
        return true;
    }

private:
    static constexpr uint64_t kNever = 0;
    static constexpr uint64_t kLooked = uint64_t(1) << 32;
    mutable std::atomic<uint64_t> held_{kNever};
};
