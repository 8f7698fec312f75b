#include "platform/win/sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(Events, WaitTimesOutOnUnsignalledEvent) {
    ScopedHandle e(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    EXPECT_EQ(WaitForSingleObject(e.get(), 20), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(e.get(), 0), WAIT_TIMEOUT);
}

TEST(Events, AutoResetEventSatisfiesOneWait) {
    ScopedHandle e(CreateEventW(nullptr, FALSE, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(e.get(), 0), WAIT_OBJECT_0);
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
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 100), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 10), WAIT_TIMEOUT);
}

TEST(Waits, WaitAllNeedsEveryObjectAndConsumesNoneEarly) {
    ScopedHandle a(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    ScopedHandle b(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    HANDLE both[] = {a.get(), b.get()};
    SetEvent(a.get());
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 10), WAIT_TIMEOUT);
    // The failed wait-all must not have reset `a`.
    SetEvent(b.get());
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 100), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(a.get(), 0), WAIT_TIMEOUT);
}

TEST(Waits, BadArgumentsFail) {
    HANDLE none[] = {nullptr};
    EXPECT_EQ(WaitForMultipleObjects(0, none, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(1, none, FALSE, 0), WAIT_FAILED);
}

namespace {
struct Shared {
    HANDLE go;
    std::atomic<int> ran{0};
};

DWORD worker(void* p) {
    auto* s = static_cast<Shared*>(p);
    WaitForSingleObject(s->go, INFINITE);
    s->ran++;
    return 42;
}
} // namespace

TEST(Threads, SuspendedThreadStartsOnResumeAndSignalsAtExit) {
    Shared s;
    ScopedHandle go(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    s.go = go.get();
    DWORD id = 0;
    ScopedHandle t(CreateThread(nullptr, 0, worker, &s, CREATE_SUSPENDED, &id));
    EXPECT_NE(id, 0u);
    EXPECT_EQ(WaitForSingleObject(t.get(), 30), WAIT_TIMEOUT);
    EXPECT_EQ(s.ran, 0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(t.get(), &code));
    EXPECT_EQ(code, STILL_ACTIVE);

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
    CloseHandle(t);
    SetEvent(go.get());
    EXPECT_EQ(WaitForSingleObject(copy, 5000), WAIT_OBJECT_0);
    CloseHandle(copy);
    EXPECT_EQ(s.ran, 1);
}

TEST(Threads, EachThreadHasItsOwnId) {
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
    EXPECT_EQ(GetCurrentThreadId(), mine);
}

TEST(Threads, AThreadStillWaitingDoesNotHoldUpTheProgramsEnd) {
    int ended[2];
    ASSERT_EQ(pipe(ended), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ended[0]);
        static Shared s;
        s.go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        CloseHandle(CreateThread(nullptr, 0, worker, &s, 0, nullptr));
        // Past the worker's first look, into its sleep.
        Sleep(200);
        std::exit(0);
    }
    close(ended[1]);
    // The pipe reads as ended when the child is gone.
    pollfd watched{ended[0], POLLIN, 0};
    const bool gone = poll(&watched, 1, 30000) == 1;
    close(ended[0]);
    if (!gone)
        kill(child, SIGKILL);
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(gone) << "the program did not end while a thread waited";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(CriticalSections, AreRecursive) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    DeleteCriticalSection(&cs);
}
