#pragma once
// What an in-process server library counts for DllCanUnloadNow: its live
// objects and its class objects' locks. `Tag` is a type of the library's
// own (in an unnamed namespace), so that each library has its counts.

#include "platform/win/hresult.h"

#include <atomic>

template <class Tag> struct LibraryCounts {
    static inline std::atomic<long> objects{0};
    static inline std::atomic<long> locks{0};

    // For ClassFactory's LockServer.
    static void Lock() { ++locks; }
    static void Unlock() { --locks; }
    static HRESULT CanUnloadNow() { return objects == 0 && locks == 0 ? S_OK : S_FALSE; }
};

// An object of the library, counted while it lives.
template <class Object, class Counts> class LibraryObject : public Object {
public:
    LibraryObject() { ++Counts::objects; }
    ~LibraryObject() override { --Counts::objects; }
};
