#include "platform/win/reusedthreads.h"

#include "platform/win/watchbriefly.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

class ReusedThreads {
public:
    bool run(std::function<void()> work) {
        std::unique_lock lock(mutex_);
        work_.push_back(std::move(work));
        queued_.store(work_.size(), std::memory_order_relaxed);
        if (waiting_ >= work_.size()) {
            // A watching thread takes the first job without a wake-up;
            // waking a sleeping one as well would only send it back to sleep.
            if (!watching_ || work_.size() > 1)
                wake_.notify_one();
            return true;
        }
        try {
            std::thread([this] { serve(); }).detach();
            ++threads_;
        } catch (const std::system_error&) {
            work_.pop_back();
            queued_.store(work_.size(), std::memory_order_relaxed);
            return false;
        }
        return true;
    }

    size_t threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    // More than this many idle threads end instead of waiting.
    static constexpr size_t kMostWaiting = 8;

    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++waiting_;
            if (work_.empty() && !watching_) {
                // Jobs often come one after the other, a moment apart; one
                // idle thread watching for them is enough.
                watching_ = true;
                lock.unlock();
                WatchBriefly([this] { return queued_.load(std::memory_order_relaxed) > 0; },
                             kWatchBeforeSleep);
                lock.lock();
                watching_ = false;
            }
            wake_.wait(lock, [this] { return !work_.empty(); });
            --waiting_;
            std::function<void()> work = std::move(work_.front());
            work_.pop_front();
            queued_.store(work_.size(), std::memory_order_relaxed);
            lock.unlock();
            work();
            work = nullptr;
            lock.lock();
            if (waiting_ >= kMostWaiting) {
                --threads_;
                return;
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> work_;
    // The size of work_, for watching without the lock.
    std::atomic<size_t> queued_{0};
    size_t waiting_ = 0;
    bool watching_ = false;
    size_t threads_ = 0;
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

size_t ReusedThreadCount() {
    return reusedThreads().threads();
}
