#pragma once
// IClassFactory, through which a class's objects are made, and the factory
// of a server's class that makes objects of one C++ type.

#include "platform/com/comobject.h"
#include "platform/com/serverprocess.h"

class IClassFactory : public IUnknown {
public:
    DECLARE_INTERFACE_ID(IClassFactory, IUnknown, "{00000001-0000-0000-C000-000000000046}");

    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
    // Keeps the server running while locked.
    virtual HRESULT LockServer(BOOL lock) = 0;
};

inline constexpr const IID& IID_IClassFactory = IidOf<IClassFactory>;

// The lock count of the server process, which LockServer raises and lowers.
struct ServerProcessLocks {
    static void Lock() { CoAddRefServerProcess(); }
    static void Unlock() { CoReleaseServerProcess(); }
};

// The checks every CreateInstance starts with; S_OK to go on making the object.
inline HRESULT BeginCreateInstance(IUnknown* outer, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return outer ? CLASS_E_NOAGGREGATION : S_OK;
}

// Makes a new Object (default-constructed) for each CreateInstance;
// LockServer counts in `Locks` (by default the server process's).
template <class Object, class Locks = ServerProcessLocks>
class ClassFactory : public ComObject<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (HRESULT hr = BeginCreateInstance(outer, object); FAILED(hr))
            return hr;
        ComPtr<Object> created;
        try {
            created = MakeComObject<Object>();
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        return created->QueryInterface(riid, object);
    }
    HRESULT LockServer(BOOL lock) override {
        if (lock)
            Locks::Lock();
        else
            Locks::Unlock();
        return S_OK;
    }
};
