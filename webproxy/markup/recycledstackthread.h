#pragma once
// A thread that runs on a stack kept for the next such thread. Each page
// starts one; a thread on a stack of its own making hands that stack's
// pages back to the kernel when it ends, which costs every core a TLB
// flush, while a kept stack's pages are used again as they are.

#include <functional>
#include <pthread.h>

class RecycledStackThread {
public:
    RecycledStackThread() = default;
    ~RecycledStackThread();
    RecycledStackThread(const RecycledStackThread&) = delete;
    RecycledStackThread& operator=(const RecycledStackThread&) = delete;

    // Runs `run` on a new thread; throws std::system_error when none can be
    // made. Only one run per object until Join.
    void Start(std::function<void()> run);
    bool Joinable() const { return started_; }
    // Waits for the thread and keeps its stack for another.
    void Join();
    // Unmaps every stack kept.
    static void ReleaseKept();

private:
    static void* entry(void* self);

    std::function<void()> run_;
    pthread_t thread_{};
    void* stack_ = nullptr;
    bool started_ = false;
};
