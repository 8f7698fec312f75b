#include "webproxy/markup/recycledstackthread.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <future>

namespace {

thread_local int threadValue = 7;

struct Seen {
    uintptr_t stackPlace = 0;
    int threadValueAtStart = 0;
};

// Runs on a thread, marks its thread-local value and its stack, and tells
// where its stack was.
Seen runOnce(RecycledStackThread& thread) {
    Seen seen;
    thread.Start([&seen] {
        char deep[64 * 1024]; // a page chain may use a good part of a stack
        std::memset(deep, 0x5A, sizeof deep);
        seen.stackPlace = reinterpret_cast<uintptr_t>(&deep[0]);
        seen.threadValueAtStart = threadValue;
        threadValue = 99;
    });
    thread.Join();
    return seen;
}

TEST(RecycledStackThread, ALaterThreadReusesTheStackWithFreshThreadLocals) {
    RecycledStackThread thread;
    const Seen first = runOnce(thread);
    const Seen second = runOnce(thread);
    EXPECT_EQ(first.threadValueAtStart, 7);
    // The lane caches of text stores live in thread-locals: a kept stack
    // must not carry the last thread's values.
    EXPECT_EQ(second.threadValueAtStart, 7);
    EXPECT_EQ(second.stackPlace, first.stackPlace);
    EXPECT_FALSE(thread.Joinable());
}

TEST(RecycledStackThread, ThreadsRunningAtOnceHaveStacksOfTheirOwn) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    uintptr_t places[2] = {};
    RecycledStackThread threads[2];
    std::promise<void> ready[2];
    for (int i = 0; i < 2; ++i)
        threads[i].Start([&, i] {
            char mark = 0;
            places[i] = reinterpret_cast<uintptr_t>(&mark);
            ready[i].set_value();
            released.wait();
        });
    ready[0].get_future().wait();
    ready[1].get_future().wait();
    release.set_value();
    for (RecycledStackThread& thread : threads)
        thread.Join();
    const uintptr_t apart = places[0] > places[1] ? places[0] - places[1] : places[1] - places[0];
    EXPECT_GE(apart, uintptr_t(1) << 20);
}

} // namespace
