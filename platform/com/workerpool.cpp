/*
 * Queues each task under the mutex and either wakes an idle worker or starts a detached thread,
 * which runs tasks until it has waited idle too long.
 */
#include "platform/com/workerpool.h"

#include <chrono>
#include <thread>

namespace {

constexpr auto idleLifetime = std::chrono::seconds(10);

} // namespace

void WorkerPool::post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    // A woken worker counts as idle until it runs again, so the queue length is compared: with one
    // idle, a second quick post starts a thread.
    if (tasks_.size() <= idle_) {
        condition_.notify_one();
        return;
    }
    std::thread([this] { work(); }).detach();
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!tasks_.empty()) {
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            lock.lock();
            continue;
        }
        ++idle_;
        bool woken = condition_.wait_for(lock, idleLifetime, [this] { return !tasks_.empty(); });
        --idle_;
        if (!woken)
            return;
    }
}
