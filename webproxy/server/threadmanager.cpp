#include "webproxy/server/threadmanager.h"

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
    return true;
}

void ThreadManager::RemoveThread(zThreadBase* thread) {
    std::lock_guard lock(lock_);
    threads_.erase(thread);
    if (threads_.empty())
        emptied_.notify_all();
}

void ThreadManager::StopAll() {
    std::lock_guard lock(lock_);
    for (zThreadBase* thread : threads_)
        thread->Stop();
}

bool ThreadManager::StopAllAndWait(DWORD milliseconds) {
    StopAll();
    std::unique_lock lock(lock_);
    return emptied_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [this] { return threads_.empty(); });
}

size_t ThreadManager::Count() const {
    std::lock_guard lock(lock_);
    return threads_.size();
}
