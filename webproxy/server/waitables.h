#pragma once
// Waitable objects with one shape: an event and a critical section that a
// zWaitGuard holds for a scope.

#include "platform/win/sync.h"

class zWaitable {
public:
    zWaitable() = default;
    virtual ~zWaitable();
    zWaitable(const zWaitable&) = delete;
    zWaitable& operator=(const zWaitable&) = delete;

    // True once acquired; false when the time-out ran out or there is no
    // handle.
    virtual bool Wait(DWORD milliseconds);
    virtual bool Release() = 0;
    HANDLE GetHandle() const { return handle_; }

protected:
    HANDLE handle_ = nullptr;
};

class zEvent : public zWaitable {
public:
    // Named events do not exist here; the handle stays null when the event
    // cannot be made.
    zEvent(void* securityAttributes, bool manualReset, bool initiallySet, LPCWSTR name);
    bool Release() override { return true; }
    bool Set();
    bool Reset();
};

// A recursive lock. Its time-outs are ignored: Wait always acquires.
class zCriticalSection : public zWaitable {
public:
    zCriticalSection();
    ~zCriticalSection() override;
    bool Wait(DWORD milliseconds) override;
    bool Release() override;
    bool Enter();

private:
    CRITICAL_SECTION section_;
};

// Holds a waitable from Wait (or construction) until Release or the end of
// its scope.
class zWaitGuard {
public:
    zWaitGuard(zWaitable& waitable, bool waitNow);
    ~zWaitGuard() { Release(); }
    zWaitGuard(const zWaitGuard&) = delete;
    zWaitGuard& operator=(const zWaitGuard&) = delete;

    bool Wait(DWORD milliseconds);
    // True when nothing is held any more.
    bool Release();
    bool IsAcquired() const { return acquired_; }

private:
    zWaitable& waitable_;
    HANDLE handle_;
    bool acquired_ = false;
};
