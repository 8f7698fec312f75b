#include "platform/win/reusedthreads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

struct Pair {
    std::mutex mutex;
    std::condition_variable changed;
    bool secondRan = false;
    // 1 once the first saw the second, -1 once it gave up.
    int firstDone = 0;
};

// Hands over two jobs of which the first waits for the second; whether the
// second came while the first waited. Both hold the pair, since a late
// second job may come after the first gave up.
bool RunWaitingPair() {
    auto pair = std::make_shared<Pair>();
    auto first = [pair] {
        std::unique_lock lock(pair->mutex);
        const bool came =
            pair->changed.wait_for(lock, std::chrono::seconds(5), [&] { return pair->secondRan; });
        pair->firstDone = came ? 1 : -1;
        pair->changed.notify_all();
    };
    auto second = [pair] {
        std::lock_guard lock(pair->mutex);
        pair->secondRan = true;
        pair->changed.notify_all();
    };
    if (!RunOnReusedThread(first) || !RunOnReusedThread(second))
        return false;
    std::unique_lock lock(pair->mutex);
    pair->changed.wait(lock, [&] { return pair->firstDone != 0; });
    return pair->firstDone == 1;
}

} // namespace

TEST(ReusedThreads, JobsHandedOneAfterTheOtherRunAtOnce) {
    // Each pair comes while a thread of the last one still watches for work
    // and the other sleeps: the watcher takes the first job, and the second
    // must not wait for it.
    for (int round = 0; round < 20; ++round)
        ASSERT_TRUE(RunWaitingPair()) << "round " << round;
}
