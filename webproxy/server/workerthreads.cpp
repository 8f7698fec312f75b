/*
 * Hands work to an idle thread through a queue, or starts a detached thread that joins the idle
 * ones after its first piece.
 */
#include "webproxy/server/workerthreads.h"

#include <chrono>
#include <system_error>
#include <thread>

WorkerThreads& WorkerThreads::Instance() {
    // Never destroyed: its threads may outlive static destruction.
    static WorkerThreads* threads = new WorkerThreads();
    return *threads;
}

void WorkerThreads::Run(std::function<void()> work) {
    std::unique_lock lock(lock_);
    // Queued work already claims an idle thread each: with two idle and two queued, a third piece
    // gets a new thread rather than waiting behind running work.
    if (idle_ > waiting_.size()) {
        waiting_.push_back(std::move(work));
        lock.unlock();
        // Woken after the unlock, the thread does not wait for the lock again.
        arrived_.notify_one();
        return;
    }
    lock.unlock();
    try {
        std::thread([this, first = std::move(work)]() mutable {
            first();
            // Frees what the work captured before the thread goes idle.
            first = nullptr;
            serve();
        }).detach();
    } catch (const std::system_error& e) {
        throw int(e.code().value());
    }
}

void WorkerThreads::serve() {
    std::unique_lock lock(lock_);
    for (;;) {
        ++idle_;
        bool arrived = arrived_.wait_for(lock, std::chrono::seconds(kIdleSeconds),
                                         [this] { return !waiting_.empty(); });
        --idle_;
        // The predicate is checked once more at the time-out, so a thread never leaves while work
        // is queued.
        if (!arrived)
            return;
        std::function<void()> work = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        work();
        work = nullptr;
        lock.lock();
    }
}
