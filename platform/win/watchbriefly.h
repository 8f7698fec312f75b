#pragma once
// A thread that hands work to another thread of the process usually hears
// back within microseconds, far sooner than the kernel wakes a sleeping
// thread on a virtual machine. So a thread about to sleep for something
// that usually comes soon first watches for it a moment: it spins at first,
// then lets other threads of the machine run between its looks, as the
// thread it waits for may itself wait for a processor.

#include <chrono>
#include <sched.h>

// How long a thread watches before it sleeps: long enough for a call to
// another thread and its answer, or the next of a burst of calls.
constexpr std::chrono::microseconds kWatchBeforeSleep{100};

// Whether others ran for long the last time this thread let them: the
// thread it watches for then likely waits for this very processor (the
// system puts two busy threads on one when the others are taken), and
// spinning would only hold it up. Such a thread lets others run at once,
// until doing so costs no more than the call again.
inline thread_local bool watchSharesProcessor = false;

// Watches `ready` for at most `watch`; whether it came true.
template <class Ready> bool WatchBriefly(const Ready& ready, std::chrono::nanoseconds watch) {
    using Clock = std::chrono::steady_clock;
    constexpr auto spinBeforeYielding = std::chrono::microseconds(5);
    // Far more than letting others run costs when no one else runs here.
    constexpr auto othersRan = std::chrono::microseconds(10);
    if (watch <= std::chrono::nanoseconds::zero())
        return false;
    const Clock::time_point start = Clock::now();
    // Sharing it, the other thread runs only once this one lets it.
    bool shares = watchSharesProcessor;
    Clock::time_point spinUntil = shares ? start : start + spinBeforeYielding;
    const Clock::time_point until = start + watch;
    for (int turn = 1;; ++turn) {
        if (ready())
            return true;
        if (!shares && turn % 64 != 0) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
            continue;
        }
        Clock::time_point now = Clock::now();
        if (now >= until)
            return false;
        if (now >= spinUntil) {
            sched_yield();
            watchSharesProcessor = Clock::now() - now > othersRan;
            // The other thread, had it waited for this processor, would
            // have run meanwhile: it is elsewhere, so spin for it.
            if (shares && !watchSharesProcessor && !ready()) {
                shares = false;
                spinUntil = Clock::now() + spinBeforeYielding;
            }
        }
    }
}
