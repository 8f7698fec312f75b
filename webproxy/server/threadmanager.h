#pragma once
// The registry of a server's live connection threads, so that all of them
// can be stopped, and the base of a registered thread.

#include "platform/win/wintypes.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

class ThreadManager;

class zThreadBase {
public:
    explicit zThreadBase(std::shared_ptr<ThreadManager> manager) : manager_(std::move(manager)) {}
    virtual ~zThreadBase() = default;
    zThreadBase(const zThreadBase&) = delete;
    zThreadBase& operator=(const zThreadBase&) = delete;

    // False when the manager holds as many threads as it takes.
    virtual bool Register();
    // Marks the thread finished and takes it out of its manager's set.
    virtual void Finish();
    // Asks the thread to end soon; callable from any thread, never blocks.
    virtual void Stop() { stopRequested_ = true; }
    bool IsFinished() const { return finished_; }
    bool IsStopRequested() const { return stopRequested_; }

protected:
    std::shared_ptr<ThreadManager> manager_;
    std::atomic<bool> finished_{false};
    std::atomic<bool> stopRequested_{false};
};

class ThreadManager {
public:
    explicit ThreadManager(size_t capacity) : capacity_(capacity) {}
    virtual ~ThreadManager() = default;
    ThreadManager(const ThreadManager&) = delete;
    ThreadManager& operator=(const ThreadManager&) = delete;

    // False (and not added) when the set is full.
    bool AddThread(zThreadBase* thread);
    // Waits while StopAll walks the set, so a thread never leaves it then.
    void RemoveThread(zThreadBase* thread);
    virtual void StopAll();
    // True when every thread had finished within the time-out.
    virtual bool StopAllAndWait(DWORD milliseconds);
    // True once fewer than `count` threads are left, false after the time-out.
    bool WaitUntilFewer(size_t count, DWORD milliseconds);
    size_t Count() const;

private:
    const size_t capacity_;
    mutable std::mutex lock_;
    std::condition_variable left_;
    std::set<zThreadBase*> threads_;
};

// Something that can stop the translation running for a connection.
class StopTranslationNotifier {
public:
    virtual ~StopTranslationNotifier() = default;
    virtual void NotifyStop() = 0;
    void StopTranslation() { NotifyStop(); }
};
