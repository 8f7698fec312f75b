#pragma once
// What an in-process server library counts to tell whether it may be
// unloaded: its live objects and its server locks. Each library compiles
// this in once, in its entry points' file.

#include "platform/com/classfactory.h"

#include <atomic>

struct LibraryCounts {
    std::atomic<long> objects{0};
    std::atomic<long> locks{0};
    bool Idle() const { return objects == 0 && locks == 0; }
};

// An object class counted in `counts`.
template <class Base, LibraryCounts& counts> class Counted : public Base {
public:
    Counted() { ++counts.objects; }
    ~Counted() override { --counts.objects; }
};

template <LibraryCounts& counts> struct CountedLocks {
    static void Lock() { ++counts.locks; }
    static void Unlock() { --counts.locks; }
};

// The class object of `Object`, counted in `counts`, asked for `riid`.
template <class Object, LibraryCounts& counts>
HRESULT CountedClassObject(REFIID riid, void** object) {
    return MakeComObject<ClassFactory<Counted<Object, counts>, CountedLocks<counts>>>()
        ->QueryInterface(riid, object);
}
