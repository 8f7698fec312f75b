/*
 * Tests the exception texts, the scoped guard, the events and the waits that keep handling Qt
 * events. The wait tests share a fixture that provides the application object Qt timers need.
 */
#include "webproxy/server/messagewaits.h"
#include "webproxy/server/proxyexceptions.h"
#include "webproxy/server/syncevent.h"
#include "webproxy/server/waitables.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

TEST(FileException, KeepsAtMost260CharactersOfItsText) {
    struct Case {
        size_t length;
        std::string expected;
    };
    // 260 characters pass unchanged; 261 are cut to 257 plus three dots, which makes 260 again.
    for (Case c : {Case{260, std::string(260, 'a')}, Case{261, std::string(257, 'a') + "..."},
                   Case{0, ""}}) {
        FileNotFoundException e(std::string(c.length, 'a').c_str(), 2);
        EXPECT_EQ(e.GetText(), c.expected) << c.length;
        EXPECT_EQ(e.code, 2);
    }
    EXPECT_STREQ(FileException(static_cast<const char*>(nullptr)).GetText(), "");
    EXPECT_EQ(SyncMessage(std::string(300, 'b')).str().size(), 260u);
}

TEST(zWaitGuard, HoldsACriticalSectionForItsScope) {
    zCriticalSection section;
    std::atomic<bool> entered{false};
    std::thread other;
    {
        zWaitGuard guard(section, true);
        EXPECT_TRUE(guard.IsAcquired());
        other = std::thread([&] {
            zWaitGuard inner(section, true);
            entered = true;
        });
        std::this_thread::yield();
        // Holds however late the other thread runs, since the guard still owns the section.
        EXPECT_FALSE(entered);
        EXPECT_TRUE(guard.Release());
        // A second release reports success as well.
        EXPECT_TRUE(guard.Release());
    }
    other.join();
    EXPECT_TRUE(entered);
}

TEST(zEvent, AGuardOnAnEventWaitsForIt) {
    zEvent event(nullptr, true, false, nullptr);
    zWaitGuard guard(event, false);
    EXPECT_FALSE(guard.Wait(10));
    event.Set();
    EXPECT_TRUE(guard.Wait(10));
}

TEST(SyncEvent, IsMadeOnFirstUseAndResetsItself) {
    SyncEvent event;
    HANDLE handle = event.GetHandle();
    EXPECT_EQ(event.GetHandle(), handle);
    event.Set();
    EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_OBJECT_0);
    // The first wait used up the signal, as the event resets itself.
    EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_TIMEOUT);
}

class MessageWaits : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "webproxy_core_test";
        static char* argv[] = {name, nullptr};
        // Made once and never deleted, so it outlives each test; argc and argv are static because
        // Qt keeps referring to them.
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }
};

TEST_F(MessageWaits, EventsArrivingMeanwhileAreHandledAndDoNotRestartTheTimeOut) {
    ScopedHandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    // The timer fires every 20 ms, so a wait of 300 ms that began anew at each event would never
    // end.
    EXPECT_FALSE(WaitWithMessages(event.get(), 300));
    EXPECT_GT(ticks, 0);
}

TEST_F(MessageWaits, ASignalledHandleEndsTheWait) {
    // Manual reset keeps it signalled, so the worker thread below can still wait on it with a
    // time-out of 0.
    ScopedHandle event(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    HANDLE handles[] = {event.get()};
    EXPECT_EQ(WaitForHandlesWithMessages(1, handles), WAIT_OBJECT_0);
    ScopedHandle later(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    QTimer::singleShot(30, [&] { SetEvent(later.get()); });
    EXPECT_TRUE(WaitWithMessages(later.get(), 10000));
    std::thread worker([&] { EXPECT_TRUE(WaitWithMessages(event.get(), 0)); });
    worker.join();
}

} // namespace
