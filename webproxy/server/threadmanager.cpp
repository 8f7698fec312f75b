/*
 * Keeps live connection threads in a locked set with a fixed capacity. Stopping only asks the
 * threads to end; each leaves through Finish, which wakes those waiting for the set to shrink.
 */
#include "webproxy/server/threadmanager.h"

#include "webproxy/server/idlememory.h"

#include <chrono>

bool zThreadBase::Register() {
    return manager_->AddThread(this);
}

void zThreadBase::Finish() {
    finished_ = true;
    manager_->RemoveThread(this);
}

bool ThreadManager::AddThread(zThreadBase* thread) {
    std::lock_guard lock(lock_);
    if (threads_.size() >= capacity_)
        return false;
    threads_.insert(thread);
    IdleMemory::ConnectionBegan();
    return true;
}

void ThreadManager::RemoveThread(zThreadBase* thread) {
    std::lock_guard lock(lock_);
    // Erasing a thread that is not in the set does nothing, so a refused registration or a second
    // Finish cannot unbalance the IdleMemory calls.
    if (threads_.erase(thread))
        IdleMemory::ConnectionEnded();
    left_.notify_all();
}

void ThreadManager::StopAll() {
    // An override of Stop must not call back into the manager, whose lock is held here.
    std::lock_guard lock(lock_);
    for (zThreadBase* thread : threads_)
        thread->Stop();
}

bool ThreadManager::StopAllAndWait(DWORD milliseconds) {
    StopAll();
    return WaitUntilFewer(1, milliseconds);
}

bool ThreadManager::WaitUntilFewer(size_t count, DWORD milliseconds) {
    std::unique_lock lock(lock_);
    return left_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                          [&] { return threads_.size() < count; });
}

size_t ThreadManager::Count() const {
    std::lock_guard lock(lock_);
    return threads_.size();
}
