#pragma once
// The threads that serve connections and fetches. Each piece of work has a
// thread to itself while it runs; a thread that finishes waits a while for
// the next piece instead of ending, because making and ending threads is
// what a busy proxy would otherwise spend its time on.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class WorkerThreads {
public:
    // Idle threads end after this long.
    static constexpr int kIdleSeconds = 5;

    static WorkerThreads& Instance();

    // Runs `work` on an idle thread, or on a new one; throws the error
    // number when no thread can be started.
    void Run(std::function<void()> work);

private:
    void serve();

    std::mutex lock_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> waiting_;
    size_t idle_ = 0;
};
