#include "webproxy/markup/pagethread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

TEST(PageThread, PagesRunAtOnceOnThreadsOfTheirOwnAndJoinWaitsForTheirEnd) {
    // Each run waits for the other to have started: run one after the
    // other, neither would end.
    std::promise<void> firstStarted, secondStarted;
    std::atomic<int> ended{0};
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> elsewhere{true};
    PageThread first, second;
    first.Start([&] {
        elsewhere = elsewhere && std::this_thread::get_id() != caller;
        firstStarted.set_value();
        if (secondStarted.get_future().wait_for(std::chrono::seconds(20)) ==
            std::future_status::ready)
            ++ended;
    });
    second.Start([&] {
        secondStarted.set_value();
        if (firstStarted.get_future().wait_for(std::chrono::seconds(20)) ==
            std::future_status::ready)
            ++ended;
    });
    EXPECT_TRUE(first.Joinable());
    first.Join();
    second.Join();
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(elsewhere);
    EXPECT_FALSE(first.Joinable());
    // A thread that has run a page takes the next.
    first.Start([&] { ++ended; });
    first.Join();
    EXPECT_EQ(ended, 3);
}

} // namespace
