#pragma once
// The base of objects that implement interfaces: a thread-safe reference
// count that starts at 0, and QueryInterface over the listed interfaces.
//
//   class Sink : public ComObject<ITranslationSink, ISupportErrorInfo> { ... };
//   ComPtr<Sink> sink = MakeComObject<Sink>();
//
// QueryInterface answers an IID with the first listed interface that is or
// derives from it, so IUnknown and IDispatch come from the first that can.
// A listed class may also be an implementation of an interface, such as
// DispatchOf<I> (dispatchof.h).

#include "platform/com/comptr.h"
#include "platform/com/liveobjects.h"

#include <atomic>
#include <type_traits>

template <class... Interfaces> class ComObject : public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0);

public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = findInterface(riid);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    // The object's identity: the IUnknown that QueryInterface answers.
    IUnknown* unknown() { return static_cast<IUnknown*>(findInterface(IID_IUnknown)); }

protected:
    ComObject() { CountComObjectMade(); }
    virtual ~ComObject() { CountComObjectGone(); }
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    // The listed interface pointer for `riid` without a reference, or null.
    void* findInterface(REFIID riid) {
        void* found = nullptr;
        ((found =
              found ? found : findThrough<Interfaces, typename Interfaces::InterfaceSelf>(riid)),
         ...);
        return found;
    }

private:
    template <class Listed, class Current> void* findThrough(REFIID riid) {
        if (riid == IidOf<Current>)
            return static_cast<Current*>(static_cast<Listed*>(this));
        using Base = typename Current::InterfaceBase;
        if constexpr (std::is_void_v<Base>)
            return nullptr;
        else
            return findThrough<Listed, Base>(riid);
    }

    std::atomic<ULONG> references_{0};
};

// A new object held by a ComPtr (count 1).
template <class Object, class... Args> ComPtr<Object> MakeComObject(Args&&... args) {
    return ComPtr<Object>(new Object(std::forward<Args>(args)...));
}
