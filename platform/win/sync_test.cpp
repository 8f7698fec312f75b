/*
 * These tests drive events, threads, waits and the critical section through their public calls.
 * Zero-timeout waits serve as probes of an event's state, and they consume an auto-reset event
 * they find set. Tests with a second thread wait for its end before they read its results or let
 * its data go out of scope. The case of a thread that never ends runs in a child process.
 */
#include "platform/win/sync.h"

#include "platform/testing/childprocess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

TEST(Events, WaitTimesOutOnUnsignalledEvent) {
    ScopedHandle e(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    EXPECT_EQ(WaitForSingleObject(e.get(), 20), WAIT_TIMEOUT);
    // A zero timeout looks once under the lock and returns, where the 20 ms wait above goes on to
    // sleep.
    EXPECT_EQ(WaitForSingleObject(e.get(), 0), WAIT_TIMEOUT);
}

TEST(Events, AutoResetEventSatisfiesOneWait) {
    ScopedHandle e(CreateEventW(nullptr, FALSE, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(e.get(), 0), WAIT_OBJECT_0);
    // The first wait found the event set and reset it, so nothing is left for the second.
    EXPECT_EQ(WaitForSingleObject(e.get(), 0), WAIT_TIMEOUT);
}

TEST(Events, ManualResetEventStaysSignalledUntilReset) {
    ScopedHandle e(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    SetEvent(e.get());
    EXPECT_EQ(WaitForSingleObject(e.get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e.get(), 0), WAIT_OBJECT_0);
    ResetEvent(e.get());
    EXPECT_EQ(WaitForSingleObject(e.get(), 0), WAIT_TIMEOUT);
}

TEST(Events, NamedEventsAreRefused) {
    EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, u"name"), nullptr);
}

TEST(Waits, WaitAnyReturnsTheFirstSignalledIndex) {
    ScopedHandle a(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    ScopedHandle b(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    HANDLE both[] = {a.get(), b.get()};
    SetEvent(b.get());
    // Objects are tried in array order: index 0 is unset, so index 1 is reported and its event
    // reset, which is why the next wait times out.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 100), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 10), WAIT_TIMEOUT);
}

TEST(Waits, WaitAllNeedsEveryObjectAndConsumesNoneEarly) {
    ScopedHandle a(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    ScopedHandle b(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    HANDLE both[] = {a.get(), b.get()};
    SetEvent(a.get());
    // A wait for all checks every flag before it takes any, so finding b unset leaves a as it was.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 10), WAIT_TIMEOUT);
    // The failed wait-all must not have reset `a`.
    SetEvent(b.get());
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 100), WAIT_OBJECT_0);
    // The satisfied wait took both events, so a is unset by now.
    EXPECT_EQ(WaitForSingleObject(a.get(), 0), WAIT_TIMEOUT);
}

// Waits that sleep until another thread signals: each is woken by what it
// waits on, and leaves nothing behind for a later signal to touch.
TEST(Waits, SleepingWaitsWakeWhenAnotherThreadSignals) {
    struct Case {
        const char* name;
        std::vector<int> waitedOn; // indices into the events
        BOOL waitAll;
        std::vector<int> signalled;
        DWORD expected;
    };
    const Case cases[] = {
        {"one event", {0}, FALSE, {0}, WAIT_OBJECT_0},
        {"any, the second", {0, 1}, FALSE, {1}, WAIT_OBJECT_0 + 1},
        {"all, one after the other", {0, 1}, TRUE, {0, 1}, WAIT_OBJECT_0},
        {"the same event twice", {0, 0}, FALSE, {0}, WAIT_OBJECT_0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh auto-reset events for each case, so no signal carries over from the one before.
        ScopedHandle events[] = {ScopedHandle(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
                                 ScopedHandle(CreateEventW(nullptr, FALSE, FALSE, nullptr))};
        std::vector<HANDLE> waited;
        for (int index : c.waitedOn)
            waited.push_back(events[index].get());
        // A wait that timed out is no longer woken.
        EXPECT_EQ(WaitForMultipleObjects(DWORD(waited.size()), waited.data(), c.waitAll, 1),
                  WAIT_TIMEOUT);
        std::atomic<DWORD> result{WAIT_FAILED};
        std::thread waiter([&] {
            result = WaitForMultipleObjects(DWORD(waited.size()), waited.data(), c.waitAll, 10000);
        });
        // In the wait-all case the first signal wakes the waiter with only event 0 set; it must
        // take nothing and sleep again until event 1 follows.
        for (int index : c.signalled) {
            // Sleep so that the waiter is asleep when the signal comes.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            SetEvent(events[index].get());
        }
        // Joined before the next signal, which the waiter could otherwise consume itself.
        waiter.join();
        EXPECT_EQ(result.load(), c.expected);
        // The wait's list entry pointed into the finished call's stack, so one left behind would
        // be touched here. For the event listed twice, both entries must be gone.
        SetEvent(events[0].get());
        EXPECT_EQ(WaitForSingleObject(events[0].get(), 0), WAIT_OBJECT_0);
    }
}

TEST(Waits, BadArgumentsFail) {
    HANDLE none[] = {nullptr};
    EXPECT_EQ(WaitForMultipleObjects(0, none, FALSE, 0), WAIT_FAILED);
    // A null handle is refused before any object is looked at, even with a zero timeout.
    EXPECT_EQ(WaitForMultipleObjects(1, none, FALSE, 0), WAIT_FAILED);
}

namespace {
// Lives on the test's stack and only borrows the event, so a test must see its worker finish
// before it returns.
struct Shared {
    HANDLE go;
    std::atomic<int> ran{0};
};

DWORD worker(void* p) {
    auto* s = static_cast<Shared*>(p);
    WaitForSingleObject(s->go, INFINITE);
    // Counted before the return that signals the thread's handle, so whoever waited on the handle
    // sees it.
    s->ran++;
    return 42;
}
} // namespace

TEST(Threads, SuspendedThreadStartsOnResumeAndSignalsAtExit) {
    Shared s;
    // Set from the start, so only the suspension can hold the worker back.
    ScopedHandle go(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    s.go = go.get();
    DWORD id = 0;
    ScopedHandle t(CreateThread(nullptr, 0, worker, &s, CREATE_SUSPENDED, &id));
    EXPECT_NE(id, 0u);
    EXPECT_EQ(WaitForSingleObject(t.get(), 30), WAIT_TIMEOUT);
    EXPECT_EQ(s.ran, 0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(t.get(), &code));
    // The exit code reads STILL_ACTIVE from creation until the start routine has returned.
    EXPECT_EQ(code, STILL_ACTIVE);

    // Returns the count before the call: 1 falls to 0, and that starts the thread.
    EXPECT_EQ(ResumeThread(t.get()), 1u);
    EXPECT_EQ(WaitForSingleObject(t.get(), 5000), WAIT_OBJECT_0);
    EXPECT_EQ(s.ran, 1);
    ASSERT_TRUE(GetExitCodeThread(t.get(), &code));
    EXPECT_EQ(code, 42u);
}

TEST(Threads, HandleMayBeClosedWhileThreadRuns) {
    Shared s;
    ScopedHandle go(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    s.go = go.get();
    HANDLE t = CreateThread(nullptr, 0, worker, &s, 0, nullptr);
    HANDLE copy = DuplicateHandle(t);
    // The object had three references: the creator's, the running thread's and the copy's. Two
    // remain, as the worker is still held at the unset event.
    CloseHandle(t);
    SetEvent(go.get());
    EXPECT_EQ(WaitForSingleObject(copy, 5000), WAIT_OBJECT_0);
    CloseHandle(copy);
    EXPECT_EQ(s.ran, 1);
}

TEST(Threads, EachThreadHasItsOwnId) {
    // Static because the thread routine is a plain function pointer, so its lambda can capture
    // nothing.
    static DWORD seen = 0;
    DWORD mine = GetCurrentThreadId();
    ScopedHandle t(CreateThread(
        nullptr, 0,
        [](void*) -> DWORD {
            seen = GetCurrentThreadId();
            return 0;
        },
        nullptr, 0, nullptr));
    WaitForSingleObject(t.get(), 5000);
    EXPECT_NE(seen, 0u);
    EXPECT_NE(seen, mine);
    // An id is given at a thread's first call and kept for that thread, so the other thread's call
    // does not change it.
    EXPECT_EQ(GetCurrentThreadId(), mine);
}

// A program of its own: this one has threads running, and a fork of it may
// start none of its own.
TEST(Threads, AThreadStillWaitingDoesNotHoldUpTheProgramsEnd) {
    ChildProcess probe(WAITING_THREAD_PROBE, {});
    ASSERT_TRUE(probe.started());
    const std::optional<int> code = probe.waitFor(30000);
    ASSERT_TRUE(code.has_value()) << "the program did not end while a thread waited";
    // The probe returns 1 if its own wait for the thread's start fails, so 0 means that it got as
    // far as the sleeping thread.
    EXPECT_EQ(*code, 0);
}

TEST(CriticalSections, AreRecursive) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // With a lock that is not recursive, this second entry by the same thread would block for
    // good; each entry needs its own leave.
    EnterCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    DeleteCriticalSection(&cs);
}
