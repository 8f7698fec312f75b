#pragma once
// An unnamed auto-reset event made on first use.

#include "platform/win/sync.h"

#include <mutex>

class SyncEvent {
public:
    SyncEvent() = default;
    virtual ~SyncEvent();
    SyncEvent(const SyncEvent&) = delete;
    SyncEvent& operator=(const SyncEvent&) = delete;

    virtual bool IsManualReset() const { return false; }
    // Makes the event on first use; throws CreateEventException when it
    // cannot.
    HANDLE GetHandle();
    // Throws SetEventException when the event cannot be set.
    void Set();

private:
    std::mutex making_;
    HANDLE handle_ = nullptr;
};
