#include "platform/win/reusedthreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Pair {
    std::mutex mutex;
    std::condition_variable changed;
    bool secondRan = false;
    // 1 once the first saw the second, -1 once it gave up.
    int firstDone = 0;
};

// Hands over two jobs of which the first waits for the second, having said
// it ends soon with `endsSoon`; whether the second came while the first
// waited. Both hold the pair, since a late second job may come after the
// first gave up.
bool RunWaitingPair(bool endsSoon) {
    auto pair = std::make_shared<Pair>();
    auto first = [pair, endsSoon] {
        if (endsSoon)
            ReusedThreadJobEndsSoon();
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
    // must not wait for it, not even when the first said it ends soon (the
    // second is then offered its thread, which never comes back for it).
    for (bool endsSoon : {false, true})
        for (int round = 0; round < 20; ++round)
            ASSERT_TRUE(RunWaitingPair(endsSoon)) << "round " << round << " ends soon " << endsSoon;
}

TEST(ReusedThreads, AJobThatEndsSoonHandsItsThreadToTheNextJob) {
    // As an engine job does before its caller hears it is done, each job
    // says it ends soon before it tells; the next is handed over at once,
    // while the last still finishes, and every job runs once. How many found
    // the finishing thread instead of a woken one is up to the scheduler (a
    // loaded machine holds that thread up past its caller's watch), so it is
    // only recorded here; workers_bench measures what the hand-over buys.
    constexpr int kJobs = 120;
    std::atomic<int> ran = 0;
    auto job = [&] {
        ReusedThreadJobEndsSoon();
        ran.fetch_add(1, std::memory_order_release);
        // What is left of it, as of an engine job after Done.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(10);
        while (std::chrono::steady_clock::now() < until) {
        }
    };
    ASSERT_TRUE(RunOnReusedThread(job));
    while (ran.load(std::memory_order_acquire) != 1) {
    }
    const size_t wakeUps = ReusedThreadWakeUps();
    const size_t made = ReusedThreadCount();
    for (int i = 1; i < kJobs; ++i) {
        ASSERT_TRUE(RunOnReusedThread(job));
        while (ran.load(std::memory_order_acquire) != i + 1) {
        }
    }
    EXPECT_EQ(ran.load(), kJobs);
    // Threads may also end meanwhile, idle ones of earlier tests.
    const size_t madeSince = std::max(ReusedThreadCount(), made) - made;
    RecordProperty("JobsThatNeededAThread",
                   std::to_string(ReusedThreadWakeUps() - wakeUps + madeSince));
}

namespace {

// Jobs each handed over by the one before, after it said it ends soon, as
// an engine's next translation is started from inside the last one's Done.
struct Chain {
    std::mutex mutex;
    std::condition_variable ended;
    std::vector<std::thread::id> threads;
    bool handedOver = true;
    size_t left = 0;

    void next() {
        ReusedThreadJobEndsSoon();
        std::lock_guard lock(mutex);
        threads.push_back(std::this_thread::get_id());
        if (--left == 0 || !handedOver) {
            ended.notify_all();
            return;
        }
        handedOver = RunOnReusedThread([this] { next(); });
    }
};

} // namespace

TEST(ReusedThreads, AJobHandedOverByTheJobThatEndsSoonRunsOnItsThreadAfterIt) {
    // No other thread need be woken, made or waited for: the thread takes
    // the job itself once the one that handed it over returns.
    Chain chain;
    chain.left = 20;
    ASSERT_TRUE(RunOnReusedThread([&] { chain.next(); }));
    std::unique_lock lock(chain.mutex);
    chain.ended.wait(lock, [&] { return chain.left == 0 || !chain.handedOver; });
    ASSERT_TRUE(chain.handedOver);
    EXPECT_EQ(std::count(chain.threads.begin(), chain.threads.end(), chain.threads.front()),
              std::ptrdiff_t(chain.threads.size()));
}
