/*
 * Keeps each thread's current stop and the one callback that a stop request runs.
 */
#include "webproxy/server/connectionstop.h"

namespace {

thread_local ConnectionStop* current = nullptr;

} // namespace

void ConnectionStop::Request() {
    // Set before the lock is taken, so a waiter whose waker comes too late to be run still sees
    // the request.
    requested_ = true;
    std::lock_guard lock(lock_);
    if (wake_)
        wake_();
}

ConnectionStop* ConnectionStop::Current() {
    return current;
}

void ConnectionStop::SetCurrent(ConnectionStop* stop) {
    current = stop;
}

ConnectionStop::Waker::Waker(ConnectionStop* stop, std::function<void()> wake) : stop_(stop) {
    if (!stop_)
        return;
    std::lock_guard lock(stop_->lock_);
    stop_->wake_ = std::move(wake);
}

ConnectionStop::Waker::~Waker() {
    if (!stop_)
        return;
    // Waits for a wake that is running.
    std::lock_guard lock(stop_->lock_);
    stop_->wake_ = nullptr;
}
