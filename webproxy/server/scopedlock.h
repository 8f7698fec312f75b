/*
 * Ties a critical section to the lifetime of its owner and holds it for a scope, so an early
 * return or an exception also leaves it. The section must outlive each ScopedLock on it.
 */
#pragma once
// A critical section owned by an object, and the scope that holds one.

#include "platform/win/sync.h"

class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&section); }
    ~CriticalSection() { DeleteCriticalSection(&section); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    CRITICAL_SECTION section;
};

class ScopedLock {
public:
    explicit ScopedLock(CRITICAL_SECTION* section) : section_(section) {
        EnterCriticalSection(section_);
    }
    explicit ScopedLock(CriticalSection& section) : ScopedLock(&section.section) {}
    ~ScopedLock() { LeaveCriticalSection(section_); }
    // A copy would leave the section a second time for a single enter.
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    CRITICAL_SECTION* section_;
};
