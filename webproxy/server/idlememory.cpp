/*
 * Runs the releasers and trims the heap on one background thread while no connection is being
 * served. The first connection starts that thread, and the one that brings the count to zero wakes
 * it for a pause. A connection being served when the pause runs out puts the release off.
 */
#include "webproxy/server/idlememory.h"

#include <chrono>
#include <condition_variable>
#include <malloc.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct State {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::function<void()>> releasers;
    int serving = 0;
    bool released = true;
    bool watching = false;
};

State& state() {
    static State* instance = new State; // its thread outlives static destruction
    return *instance;
}

void watch() {
    State& s = state();
    std::unique_lock lock(s.lock);
    for (;;) {
        s.changed.wait(lock, [&] { return s.serving == 0 && !s.released; });
        const bool stayedIdle =
            !s.changed.wait_for(lock, std::chrono::milliseconds(IdleMemory::kIdleMilliseconds),
                                [&] { return s.serving > 0; });
        if (!stayedIdle)
            continue;
        // Set before the lock is opened, so a connection that begins during the release clears it
        // and earns another round.
        s.released = true;
        // The copy lets releasers run without the lock: a slow one holds up no connection.
        const std::vector<std::function<void()>> releasers = s.releasers;
        lock.unlock();
        for (const auto& release : releasers)
            release();
        malloc_trim(0);
        lock.lock();
    }
}

} // namespace

void IdleMemory::AddReleaser(std::function<void()> release) {
    std::lock_guard lock(state().lock);
    state().releasers.push_back(std::move(release));
}

void IdleMemory::ConnectionBegan() {
    State& s = state();
    std::lock_guard lock(s.lock);
    ++s.serving;
    s.released = false;
    if (!s.watching) {
        s.watching = true;
        std::thread(watch).detach();
    }
}

void IdleMemory::ConnectionEnded() {
    State& s = state();
    std::lock_guard lock(s.lock);
    if (--s.serving == 0)
        s.changed.notify_all();
}
