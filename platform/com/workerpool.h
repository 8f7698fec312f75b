#pragma once
// Threads that run work handed to the multithreaded apartment. A task never
// waits for a busy worker: when none is idle a new one starts, so tasks that
// wait for each other cannot deadlock. Idle workers end after a while.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class WorkerPool {
public:
    void post(std::function<void()> task);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable condition_;
    std::deque<std::function<void()>> tasks_;
    size_t idle_ = 0;
};
