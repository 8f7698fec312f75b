#include "webproxy/markup/pagethread.h"

#include "platform/win/reusedthreads.h"
#include "platform/win/watchbriefly.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>

// Shared with the job, which may still hold it a moment after Join.
struct PageThread::Run {
    std::mutex lock;
    std::condition_variable ended;
    std::atomic<bool> done{false};
};

PageThread::~PageThread() {
    Join();
}

void PageThread::Start(std::function<void()> run) {
    if (run_)
        throw std::system_error(EBUSY, std::generic_category(), "thread running");
    auto state = std::make_shared<Run>();
    const bool started = RunOnReusedThread([state, run = std::move(run)] {
        run();
        std::lock_guard lock(state->lock);
        state->done = true;
        state->ended.notify_all();
    });
    if (!started)
        throw std::system_error(EAGAIN, std::generic_category(), "thread");
    run_ = std::move(state);
}

void PageThread::Join() {
    if (!run_)
        return;
    // The last piece of a page is often written by the time it is waited for.
    WatchBriefly([this] { return run_->done.load(std::memory_order_acquire); }, kWatchBeforeSleep);
    std::unique_lock lock(run_->lock);
    run_->ended.wait(lock, [this] { return run_->done.load(); });
    lock.unlock();
    run_.reset();
}
