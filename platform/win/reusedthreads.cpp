#include "platform/win/reusedthreads.h"

#include "platform/win/watchbriefly.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A job kept for a thread whose job said it ends soon, on its caller's
// stack: the caller watches it a moment for the thread to take it, and
// takes it back should the thread be held up (its job may wait for the
// caller).
struct Reservation {
    std::function<void()> work;
    std::atomic<bool> taken{false};
};

// A thread of the set, on its thread's stack. Under the set's lock, but for
// `handed`, which its thread watches without it.
struct Place {
    std::condition_variable wake;
    // Handed to it while it waited, or by its own job after that said it
    // ends soon.
    std::function<void()> work;
    std::atomic<bool> handed{false};
    Reservation* reserved = nullptr;
    bool waiting = false;
    bool sleeping = false;
    bool endsSoon = false;
};

// On a thread of the set: its place.
thread_local Place* ownPlace = nullptr;

// Every hand-over is decided under one lock. Jobs often come a moment
// apart, and a thread woken through the kernel costs more than most jobs:
// a thread back from a job watches a moment for the next before it sleeps,
// and a caller that kept its job for a thread about to come back watches a
// moment for that thread to take it.
class ReusedThreads {
public:
    bool run(std::function<void()> work) {
        Reservation reservation;
        Place* holder = nullptr;
        {
            std::lock_guard lock(mutex_);
            // From a job that said it ends soon, its own thread takes the next.
            if (ownPlace && ownPlace->endsSoon && !ownPlace->work) {
                ownPlace->work = std::move(work);
                endSoonOver(*ownPlace);
                return true;
            }
            if (!waiting_.empty() && !waiting_.back()->sleeping) {
                hand(*waiting_.back(), std::move(work));
                return true;
            }
            if (!endingSoon_)
                return giveLocked(std::move(work));
            holder = endingSoon_;
            reservation.work = std::move(work);
            holder->reserved = &reservation;
            endSoonOver(*holder);
        }
        if (WatchBriefly([&] { return reservation.taken.load(std::memory_order_acquire); },
                         kWatchBeforeSleep))
            return true;
        std::lock_guard lock(mutex_);
        if (reservation.taken.load(std::memory_order_relaxed))
            return true;
        // Its thread is held up: the job goes the usual way. The holder
        // cannot have left while it held the reservation.
        holder->reserved = nullptr;
        return giveLocked(std::move(reservation.work));
    }

    void endsSoon() {
        if (!ownPlace)
            return;
        std::lock_guard lock(mutex_);
        ownPlace->endsSoon = true;
        endingSoon_ = ownPlace;
    }

    size_t threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }

    size_t wakeUps() {
        std::lock_guard lock(mutex_);
        return wakeUps_;
    }

private:
    // More than this many idle threads end instead of waiting.
    static constexpr size_t kMostWaiting = 8;

    // Under the lock: to the waiting thread that worked last, or to a new
    // one.
    bool giveLocked(std::function<void()> work) {
        if (!waiting_.empty()) {
            hand(*waiting_.back(), std::move(work));
            return true;
        }
        try {
            std::thread([this, first = std::move(work)]() mutable {
                serve(std::move(first));
            }).detach();
        } catch (const std::system_error&) {
            return false;
        }
        ++threads_;
        return true;
    }

    // Under the lock.
    void hand(Place& place, std::function<void()> work) {
        place.work = std::move(work);
        place.handed.store(true, std::memory_order_relaxed);
        place.waiting = false;
        waiting_.erase(std::find(waiting_.begin(), waiting_.end(), &place));
        if (place.sleeping) {
            ++wakeUps_;
            place.wake.notify_one();
        }
    }

    // Under the lock: the place's job no longer ends soon, or has ended.
    void endSoonOver(Place& place) {
        place.endsSoon = false;
        if (endingSoon_ == &place)
            endingSoon_ = nullptr;
    }

    // Under the lock: the job reserved for or handed to `own`, if any.
    std::function<void()> takeHanded(Place& own) {
        if (own.reserved) {
            std::function<void()> work = std::move(own.reserved->work);
            own.reserved->taken.store(true, std::memory_order_release);
            own.reserved = nullptr;
            return work;
        }
        own.handed.store(false, std::memory_order_relaxed);
        return std::exchange(own.work, nullptr);
    }

    void serve(std::function<void()> work) {
        Place own;
        ownPlace = &own;
        while (work) {
            work();
            work = next(own);
        }
        ownPlace = nullptr;
    }

    // The thread's next job, or nothing when it is to end.
    std::function<void()> next(Place& own) {
        std::unique_lock lock(mutex_);
        endSoonOver(own);
        if (std::function<void()> work = takeHanded(own))
            return work;
        if (waiting_.size() >= kMostWaiting) {
            --threads_;
            return {};
        }
        own.waiting = true;
        waiting_.push_back(&own);
        lock.unlock();
        WatchBriefly([&] { return own.handed.load(std::memory_order_relaxed); }, kWatchBeforeSleep);
        lock.lock();
        own.sleeping = true;
        own.wake.wait(lock, [&] { return !own.waiting; });
        own.sleeping = false;
        return takeHanded(own);
    }

    std::mutex mutex_;
    // The threads waiting for a job, the one that worked last at the back.
    std::vector<Place*> waiting_;
    // The latest thread whose job said it ends soon.
    Place* endingSoon_ = nullptr;
    size_t threads_ = 0;
    size_t wakeUps_ = 0;
};

ReusedThreads& reusedThreads() {
    // Never destroyed: its threads wait in it until the process ends.
    static auto* threads = new ReusedThreads;
    return *threads;
}

} // namespace

bool RunOnReusedThread(std::function<void()> work) {
    return reusedThreads().run(std::move(work));
}

void ReusedThreadJobEndsSoon() {
    reusedThreads().endsSoon();
}

size_t ReusedThreadCount() {
    return reusedThreads().threads();
}

size_t ReusedThreadWakeUps() {
    return reusedThreads().wakeUps();
}
