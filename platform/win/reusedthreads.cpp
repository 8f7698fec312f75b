#include "platform/win/reusedthreads.h"

#include "platform/win/handover.h"
#include "platform/win/watchbriefly.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// On a thread of the set: where its next job may be handed to it.
thread_local HandOver* ownHandOver = nullptr;

class ReusedThreads {
public:
    bool run(std::function<void()> work) {
        // From a job that said it ends soon, its own thread takes the next.
        if (handOvers_.Give(work, ownHandOver))
            return true;
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
        if (waiting_ >= work_.size()) {
            ++wakeUps_;
            wake_.notify_one();
            return true;
        }
        try {
            std::thread([this] { serve(); }).detach();
            ++threads_;
        } catch (const std::system_error&) {
            work_.pop_back();
            return false;
        }
        return true;
    }

    void endsSoon() {
        if (ownHandOver)
            handOvers_.OfferEarly(*ownHandOver);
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

    // Jobs often come one after the other, a moment apart: a thread back
    // from one watches a moment for the next, which its caller hands over
    // without the lock (one thread watches: the one that worked last, whose
    // caches hold what the next job is likely to need). Then it sleeps
    // until a job comes the usual way.
    void serve() {
        HandOver own;
        ownHandOver = &own;
        for (bool first = true;; first = false) {
            std::function<void()> work;
            if (!first)
                work = handOvers_.Await(own, kWatchBeforeSleep);
            if (!work) {
                std::unique_lock lock(mutex_);
                if (work_.empty()) {
                    if (!first && waiting_ >= kMostWaiting) {
                        --threads_;
                        ownHandOver = nullptr;
                        return;
                    }
                    ++waiting_;
                    wake_.wait(lock, [this] { return !work_.empty(); });
                    --waiting_;
                }
                work = std::move(work_.front());
                work_.pop_front();
            }
            work();
        }
    }

    HandOvers handOvers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> work_;
    size_t waiting_ = 0;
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
