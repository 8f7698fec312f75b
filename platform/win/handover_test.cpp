#include "platform/win/handover.h"

#include "platform/win/watchbriefly.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Counts the jobs run and lets a test wait for all of them.
class Tally {
public:
    explicit Tally(size_t jobs) : runs_(jobs) {}

    void ran(size_t job) {
        runs_[job].fetch_add(1, std::memory_order_relaxed);
        std::lock_guard lock(mutex_);
        if (++total_ == runs_.size())
            all_.notify_all();
    }

    // Whether every job ran, at most 30 seconds from now.
    bool awaitAll() {
        std::unique_lock lock(mutex_);
        return all_.wait_for(lock, std::chrono::seconds(30),
                             [&] { return total_ >= runs_.size(); });
    }

    // The jobs that did not run exactly once.
    std::vector<size_t> wrong() const {
        std::vector<size_t> jobs;
        for (size_t job = 0; job < runs_.size(); ++job)
            if (runs_[job].load() != 1)
                jobs.push_back(job);
        return jobs;
    }

private:
    std::vector<std::atomic<int>> runs_;
    std::mutex mutex_;
    std::condition_variable all_;
    size_t total_ = 0;
};

} // namespace

// Callers hand jobs to threads that offer their places, watch them for a
// moment, withdraw, offer again, and now and then offer while they still
// finish a job; a job no place takes runs on its caller. Every job must run
// once: none lost when an offer is withdrawn, taken back or overtaken by a
// later one, none run twice.
TEST(HandOvers, EveryJobRunsOnceWhateverTheOffersDo) {
    struct Case {
        const char* name;
        std::chrono::nanoseconds watch;
        bool early;
        int owners;
        // Every this many jobs, an owner that offered early is held up
        // past the caller's wait; 0 for never.
        int heldUpEvery;
    };
    const Case cases[] = {
        {"offers withdrawn at once", std::chrono::nanoseconds(0), false, 2, 0},
        {"short watches", std::chrono::microseconds(2), false, 3, 0},
        {"offers made early", std::chrono::microseconds(20), true, 1, 0},
        {"early offers overtaken", std::chrono::microseconds(2), true, 3, 0},
        {"early offers taken back", std::chrono::microseconds(20), true, 2, 50},
    };
    constexpr size_t kCallers = 3;
    constexpr size_t kJobsEach = 4000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandOvers handOvers;
        Tally tally(kCallers * kJobsEach);
        std::atomic<bool> stop = false;
        std::vector<std::thread> threads;
        for (int i = 0; i < c.owners; ++i)
            threads.emplace_back([&] {
                HandOver own;
                for (int jobs = 1; !stop.load(std::memory_order_relaxed);) {
                    if (std::function<void()> work = handOvers.Await(own, c.watch)) {
                        if (c.early)
                            handOvers.OfferEarly(own);
                        if (c.heldUpEvery && jobs++ % c.heldUpEvery == 0)
                            std::this_thread::sleep_for(2 * kWatchBeforeSleep);
                        work();
                    }
                }
                // Its place may still be offered: take what comes until no
                // caller can find it.
                while (std::function<void()> work = handOvers.Await(own, c.watch))
                    work();
            });
        std::vector<std::thread> callers;
        for (size_t caller = 0; caller < kCallers; ++caller)
            callers.emplace_back([&, caller] {
                for (size_t i = 0; i < kJobsEach; ++i) {
                    const size_t job = caller * kJobsEach + i;
                    std::function<void()> work = [&tally, job] { tally.ran(job); };
                    if (!handOvers.Give(work))
                        work();
                }
            });
        for (std::thread& caller : callers)
            caller.join();
        EXPECT_TRUE(tally.awaitAll());
        stop = true;
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(tally.wrong(), std::vector<size_t>());
    }
}

namespace {

// Keeps the calling thread on `processor`; false when the system refuses.
bool pinTo(int processor) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);
    return pthread_setaffinity_np(pthread_self(), sizeof(set), &set) == 0 &&
           sched_getcpu() == processor;
}

// The processors this process may run on.
std::vector<int> allowedProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> processors;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        for (int processor = 0; processor < CPU_SETSIZE; ++processor)
            if (CPU_ISSET(processor, &set))
                processors.push_back(processor);
    return processors;
}

} // namespace

// Two threads that pass a job through a place learn where the other runs:
// on one processor the watcher lets the other run at once, since it cannot
// run while this one spins; on two they spin for each other.
TEST(HandOvers, EachSideTellsWhetherItSharesTheOthersProcessor) {
    const std::vector<int> processors = allowedProcessors();
    struct Case {
        const char* name;
        size_t giverProcessor;
        bool shares;
    };
    const Case cases[] = {{"one processor", 0, true}, {"two processors", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.giverProcessor >= processors.size())
            GTEST_SKIP() << "one processor only";
        HandOvers handOvers;
        std::atomic<bool> offered{false};
        bool ownerShares = false;
        bool ownerPinned = false;
        std::thread owner([&] {
            ownerPinned = pinTo(processors[0]);
            HandOver own;
            handOvers.OfferEarly(own);
            offered = true;
            std::function<void()> work;
            while (!work)
                work = handOvers.Await(own, std::chrono::seconds(30));
            work();
            // Looking out for the next job, from the same giver.
            handOvers.Await(own, std::chrono::nanoseconds::zero());
            ownerShares = PartnerSharesProcessor();
            watchPartnerProcessor = -1;
        });
        bool giverShares = false;
        bool giverPinned = false;
        std::thread giver([&] {
            giverPinned = pinTo(processors[c.giverProcessor]);
            while (!offered)
                std::this_thread::yield();
            std::function<void()> work = [] {};
            while (!handOvers.Give(work))
                std::this_thread::yield();
            giverShares = PartnerSharesProcessor();
            watchPartnerProcessor = -1;
        });
        giver.join();
        owner.join();
        if (!ownerPinned || !giverPinned)
            GTEST_SKIP() << "threads cannot be kept on a processor here";
        EXPECT_EQ(giverShares, c.shares);
        EXPECT_EQ(ownerShares, c.shares);
    }
}
