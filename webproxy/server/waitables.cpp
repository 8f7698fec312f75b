/*
 * Gives events and critical sections the same Wait and Release, so that a guard can hold either
 * for a scope.
 */
#include "webproxy/server/waitables.h"

#include "webproxy/server/messagewaits.h"

zWaitable::~zWaitable() {
    if (handle_)
        CloseHandle(handle_);
}

// Without a handle this fails at once instead of waiting.
bool zWaitable::Wait(DWORD milliseconds) {
    return handle_ && WaitWithMessages(handle_, milliseconds);
}

zEvent::zEvent(void* securityAttributes, bool manualReset, bool initiallySet, LPCWSTR name) {
    handle_ = CreateEventW(securityAttributes, manualReset, initiallySet, name);
}

bool zEvent::Set() {
    return handle_ && SetEvent(handle_);
}

bool zEvent::Reset() {
    return handle_ && ResetEvent(handle_);
}

zCriticalSection::zCriticalSection() {
    InitializeCriticalSection(&section_);
}

zCriticalSection::~zCriticalSection() {
    DeleteCriticalSection(&section_);
}

// Overrides the handle wait, since a critical section leaves handle_ null.
bool zCriticalSection::Wait(DWORD) {
    return Enter();
}

bool zCriticalSection::Release() {
    LeaveCriticalSection(&section_);
    return true;
}

bool zCriticalSection::Enter() {
    EnterCriticalSection(&section_);
    return true;
}

zWaitGuard::zWaitGuard(zWaitable& waitable, bool waitNow)
    : waitable_(waitable), handle_(waitable.GetHandle()) {
    if (waitNow)
        Wait(INFINITE);
}

bool zWaitGuard::Wait(DWORD milliseconds) {
    acquired_ = waitable_.Wait(milliseconds);
    return acquired_;
}

// Releases only what was acquired, so the destructor does nothing after an explicit Release. If
// the waitable's Release fails, the guard still counts as holding it.
bool zWaitGuard::Release() {
    if (acquired_)
        acquired_ = !waitable_.Release();
    return !acquired_;
}
