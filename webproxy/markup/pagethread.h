#pragma once
// The thread a page's chain runs on: one of the process's reused threads,
// which wait for the next job instead of ending. Making a thread for each
// page, and waiting for the system to run it, cost a small page more than
// rewriting it; the end of a run is watched for a moment before waiting.

#include <functional>
#include <memory>

class PageThread {
public:
    PageThread() = default;
    ~PageThread();
    PageThread(const PageThread&) = delete;
    PageThread& operator=(const PageThread&) = delete;

    // Runs `run` on another thread; throws std::system_error when no thread
    // can be had. Only one run per object until Join.
    void Start(std::function<void()> run);
    bool Joinable() const { return run_ != nullptr; }
    // Waits until the run has returned.
    void Join();

private:
    struct Run;
    std::shared_ptr<Run> run_;
};
