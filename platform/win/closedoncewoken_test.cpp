// Objects closed by the side a wait woke, at once, while the thread that
// woke it may still be inside the call that did: a connection closes the
// event its page's translation sets, a caller the handle of a thread that
// just ended. Each case runs thousands of rounds on several pairs of
// threads at once, so that the lock the waits share is contended and every
// order of the two sides comes up; AddressSanitizer reports any touch of a
// freed object, ThreadSanitizer any unordered one.

#include "platform/win/reusedthreads.h"
#include "platform/win/sync.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

// A thread that runs what it is given, one thing after the other, after a
// short, varying delay: the signal then comes before the wait, while it
// watches, or once it sleeps.
class Signaller {
public:
    explicit Signaller(unsigned seed) : random_(seed), thread_([this] { serve(); }) {}
    ~Signaller() {
        post({});
        thread_.join();
    }

    void post(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
        posted_.notify_one();
    }

private:
    void serve() {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(mutex_);
                posted_.wait(lock, [this] { return !work_.empty(); });
                work = std::move(work_.front());
                work_.pop_front();
            }
            if (!work)
                return;
            delay(random_());
            work();
        }
    }

    static void delay(unsigned roll) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(roll % 200);
        while (std::chrono::steady_clock::now() < until) {
        }
    }

    std::minstd_rand random_;
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> work_;
    std::thread thread_;
};

HANDLE newEvent(BOOL manualReset = FALSE) {
    return CreateEventW(nullptr, manualReset, FALSE, nullptr);
}

void closeAll(const std::vector<HANDLE>& objects) {
    for (HANDLE object : objects)
        CloseHandle(object);
}

// What one round does on the waiting side, with two signallers of its own;
// the result its wait gave.
using Round = std::function<DWORD(std::array<Signaller*, 2>& signallers, unsigned roll)>;

DWORD threadEnds(void*) {
    return 0;
}

DWORD setsAndEnds(void* event) {
    SetEvent(static_cast<HANDLE>(event));
    return 0;
}

// Busy for longer than a caller watches for a reused thread to take its job.
void heldUp() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(150);
    while (std::chrono::steady_clock::now() < until) {
    }
}

} // namespace

TEST(ClosedOnceWoken, NothingTouchesAnObjectItsWaiterClosedAtOnce) {
    struct Case {
        const char* name;
        Round round;
        DWORD expected;
        // Making and ending a thread costs far more than a wait.
        int rounds = 1500;
    };
    const Case cases[] = {
        {"an event set, closed by its waiter",
         [](auto& s, unsigned roll) {
             HANDLE event = newEvent(roll % 2);
             s[0]->post([event] { SetEvent(event); });
             DWORD result = WaitForSingleObject(event, INFINITE);
             CloseHandle(event);
             return result;
         },
         WAIT_OBJECT_0},
        {"any of three, all closed once one is set",
         [](auto& s, unsigned roll) {
             std::vector<HANDLE> events = {newEvent(), newEvent(), newEvent()};
             HANDLE set = events[roll % 3];
             s[0]->post([set] { SetEvent(set); });
             DWORD result = WaitForMultipleObjects(3, events.data(), FALSE, INFINITE);
             closeAll(events);
             return result == WAIT_OBJECT_0 + roll % 3 ? WAIT_OBJECT_0 : result;
         },
         WAIT_OBJECT_0},
        {"all of two, set from two threads, closed once both are",
         [](auto& s, unsigned) {
             std::vector<HANDLE> events = {newEvent(), newEvent()};
             s[0]->post([set = events[0]] { SetEvent(set); });
             s[1]->post([set = events[1]] { SetEvent(set); });
             DWORD result = WaitForMultipleObjects(2, events.data(), TRUE, INFINITE);
             closeAll(events);
             return result;
         },
         WAIT_OBJECT_0},
        {"a thread that ends, its handle closed by its waiter",
         [](auto&, unsigned) {
             HANDLE thread = CreateThread(nullptr, 0, threadEnds, nullptr, 0, nullptr);
             DWORD result = WaitForSingleObject(thread, INFINITE);
             CloseHandle(thread);
             return result;
         },
         WAIT_OBJECT_0, 300},
        {"an event set by a thread as it ends, both closed once it is set",
         [](auto&, unsigned) {
             HANDLE event = newEvent();
             HANDLE thread = CreateThread(nullptr, 0, setsAndEnds, event, 0, nullptr);
             DWORD result = WaitForSingleObject(event, INFINITE);
             CloseHandle(thread);
             CloseHandle(event);
             return result;
         },
         WAIT_OBJECT_0, 300},
        {"a reused thread's job that ends soon sets its caller's event",
         [](auto&, unsigned roll) {
             HANDLE event = newEvent();
             // Some jobs are held up once they said so: the next caller's
             // job, offered their thread, is taken back.
             RunOnReusedThread([event, held = roll % 4 == 0] {
                 ReusedThreadJobEndsSoon();
                 SetEvent(event);
                 if (held)
                     heldUp();
             });
             DWORD result = WaitForSingleObject(event, INFINITE);
             CloseHandle(event);
             return result;
         },
         WAIT_OBJECT_0},
        {"a burst of reused threads' jobs, their events closed once all are set",
         [](auto&, unsigned roll) {
             // More jobs at once than threads are kept: the threads made for
             // a burst end again while the next burst is handed over.
             std::vector<HANDLE> events(12 + roll % 8);
             for (HANDLE& event : events) {
                 event = newEvent();
                 RunOnReusedThread([event] {
                     ReusedThreadJobEndsSoon();
                     SetEvent(event);
                 });
             }
             DWORD result =
                 WaitForMultipleObjects(DWORD(events.size()), events.data(), TRUE, INFINITE);
             closeAll(events);
             return result;
         },
         WAIT_OBJECT_0, 300},
    };
    constexpr int kPairs = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> wrong{0};
        std::vector<std::thread> waiters;
        for (int pair = 0; pair < kPairs; ++pair)
            waiters.emplace_back([&, pair] {
                Signaller first(2 * pair + 1), second(2 * pair + 2);
                std::array<Signaller*, 2> signallers = {&first, &second};
                std::minstd_rand random(pair + 100);
                for (int round = 0; round < c.rounds; ++round)
                    if (c.round(signallers, random()) != c.expected)
                        wrong.fetch_add(1);
            });
        for (std::thread& waiter : waiters)
            waiter.join();
        EXPECT_EQ(wrong.load(), 0);
    }
}
