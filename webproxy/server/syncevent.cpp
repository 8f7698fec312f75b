/*
 * Makes a Win32 event lazily under a lock, so that threads racing for the first use share one
 * handle, which the destructor closes.
 */
#include "webproxy/server/syncevent.h"

#include "webproxy/server/proxyexceptions.h"

SyncEvent::~SyncEvent() {
    if (handle_)
        CloseHandle(handle_);
}

HANDLE SyncEvent::GetHandle() {
    std::lock_guard lock(making_);
    if (!handle_) {
        handle_ = CreateEventW(nullptr, IsManualReset(), FALSE, nullptr);
        if (!handle_)
            throw CreateEventException();
    }
    return handle_;
}

void SyncEvent::Set() {
    if (!SetEvent(GetHandle()))
        throw SetEventException();
}
