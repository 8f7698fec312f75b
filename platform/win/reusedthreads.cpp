#include "platform/win/reusedthreads.h"

#include "platform/win/watchbriefly.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// On a thread of the set: whether its job said it ends soon.
thread_local bool* jobEndsSoon = nullptr;

class ReusedThreads {
public:
    bool run(std::function<void()> work) {
        std::unique_lock lock(mutex_);
        work_.push_back(std::move(work));
        const uint64_t ticket = ++handed_;
        if (work_.size() == 1 && ending_ > 0) {
            // A thread whose job ends soon takes it as it comes back: no
            // thread woken or made, and the job finds that thread's caches
            // as the last one left them. Should it be held up, the job goes
            // the usual way after all. Being first, it is the one that
            // thread takes.
            ++kept_;
            publish();
            lock.unlock();
            if (WatchBriefly([&] { return taken_.load(std::memory_order_acquire) >= ticket; },
                             kWatchBeforeSleep))
                return true;
            lock.lock();
            if (taken_.load(std::memory_order_relaxed) >= ticket)
                return true;
            --kept_;
        }
        publish();
        const size_t open = work_.size() - kept_;
        if (waiting_ >= open) {
            // A watching thread takes the first job without a wake-up;
            // waking a sleeping one as well would only send it back to sleep.
            if (!watching_ || open > 1)
                wakeSleeper();
            return true;
        }
        try {
            std::thread([this] { serve(); }).detach();
            ++threads_;
        } catch (const std::system_error&) {
            if (handed_ != ticket) {
                // Jobs came after it: a thread comes back for them all.
                return true;
            }
            work_.pop_back();
            --handed_;
            publish();
            return false;
        }
        return true;
    }

    void endsSoon() {
        if (!jobEndsSoon || *jobEndsSoon)
            return;
        std::lock_guard lock(mutex_);
        *jobEndsSoon = true;
        ++ending_;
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

    void serve() {
        bool endingSoon = false;
        jobEndsSoon = &endingSoon;
        std::unique_lock lock(mutex_);
        for (bool first = true;; first = false) {
            bool takes = false;
            if (endingSoon) {
                endingSoon = false;
                --ending_;
                takes = kept_ > 0;
                if (takes)
                    --kept_;
            }
            if (!takes) {
                if (!first && waiting_ >= kMostWaiting) {
                    --threads_;
                    jobEndsSoon = nullptr;
                    return;
                }
                ++waiting_;
                if (work_.size() == kept_) {
                    // Jobs often come one after the other, a moment apart;
                    // one idle thread watching for them is enough: the one
                    // that worked last, whose caches hold what the next
                    // job is likely to need. One watching before gives up.
                    const uint64_t turn = watchTurn_.fetch_add(1, std::memory_order_relaxed) + 1;
                    watching_ = true;
                    lock.unlock();
                    WatchBriefly(
                        [&] {
                            return open_.load(std::memory_order_relaxed) > 0 ||
                                   watchTurn_.load(std::memory_order_relaxed) != turn;
                        },
                        kWatchBeforeSleep);
                    lock.lock();
                    if (watchTurn_.load(std::memory_order_relaxed) == turn)
                        watching_ = false;
                }
                wake_.wait(lock, [this] { return work_.size() > kept_; });
                --waiting_;
            }
            std::function<void()> work = std::move(work_.front());
            work_.pop_front();
            taken_.fetch_add(1, std::memory_order_release);
            publish();
            lock.unlock();
            work();
            work = nullptr;
            lock.lock();
        }
    }

    // Under the lock.
    void wakeSleeper() {
        ++wakeUps_;
        wake_.notify_one();
    }

    // Under the lock, after work_ or kept_ changed.
    void publish() { open_.store(work_.size() - kept_, std::memory_order_relaxed); }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> work_;
    // Jobs handed over and taken so far: a job is taken once `taken_`
    // reaches the count at its handing over.
    uint64_t handed_ = 0;
    std::atomic<uint64_t> taken_{0};
    // Threads whose job said it ends soon, and the jobs kept for them.
    size_t ending_ = 0;
    size_t kept_ = 0;
    // The jobs any thread may take, for watching without the lock.
    std::atomic<size_t> open_{0};
    size_t waiting_ = 0;
    // Whether a thread watches, and the turn of the last to start.
    bool watching_ = false;
    std::atomic<uint64_t> watchTurn_{0};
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
