#pragma once
// The proxy of one interface of an object that lives in another apartment
// or process. It belongs to the object's ObjectProxy, which gives it its
// identity and reference count and carries its calls; each method packs
// its arguments into a call frame (methodcall.h) and hands the frame on.
//
// ProxyLayer<I, Top> implements the methods I declares itself, for the
// proxy of Top (I or an interface derived from it); COM_INTERFACE_TABLE
// writes one layer per interface. The layers of IUnknown and IDispatch are
// here.

#include "platform/com/methodcall.h"

class InterfaceProxyRoot {
public:
    explicit InterfaceProxyRoot(ObjectProxy& owner) : owner_(owner) {}
    virtual ~InterfaceProxyRoot() = default;
    InterfaceProxyRoot(const InterfaceProxyRoot&) = delete;
    InterfaceProxyRoot& operator=(const InterfaceProxyRoot&) = delete;

    // The interface pointer that QueryInterface hands out.
    virtual void* interfacePointer() = 0;
    ObjectProxy& owner() const { return owner_; }

    // Runs method `method` of the interface `iid` on the object.
    HRESULT callObject(REFIID iid, UINT method, CallFrame& frame);

protected:
    HRESULT ownerQueryInterface(REFIID riid, void** object);
    ULONG ownerAddRef();
    ULONG ownerRelease();

private:
    ObjectProxy& owner_;
};

template <class Top> class InterfaceProxyBase : public Top, public InterfaceProxyRoot {
public:
    explicit InterfaceProxyBase(ObjectProxy& owner) : InterfaceProxyRoot(owner) {}

    HRESULT QueryInterface(REFIID riid, void** object) override {
        return ownerQueryInterface(riid, object);
    }
    ULONG AddRef() override { return ownerAddRef(); }
    ULONG Release() override { return ownerRelease(); }
    void* interfacePointer() override { return static_cast<Top*>(this); }

protected:
    // `Interface` is the interface whose table lists `Member`; the method
    // itself may be declared in a class it derives from.
    template <class Interface, auto Member, class... Arguments>
    HRESULT forwardCall(Arguments... arguments) {
        constexpr size_t index = MethodIndex<Interface, Member>;
        constexpr uint32_t inOut = InterfaceTable<Interface>::entries[index].inOutParameters;
        CallFrame frame;
        HRESULT hr = PackArguments<Member>(inOut, frame, arguments...);
        if (FAILED(hr))
            return hr;
        hr = callObject(IidOf<Interface>, UINT(index), frame);
        return UnpackArguments<Member>(hr, inOut, frame, arguments...);
    }
};

template <class Interface, class Top> class ProxyLayer;

// The parameter types of a proxy's methods, looked up through the proxy's
// type so that a layer's methods are only declared where it is made.
template <class Top> struct ProxyParameters {
    template <auto Member, size_t N> using Type = MethodParameter<Member, N>;
};

template <class Top> class ProxyLayer<IUnknown, Top> : public InterfaceProxyBase<Top> {
public:
    using InterfaceProxyBase<Top>::InterfaceProxyBase;
};

// Type information is not offered: the count is 0.
inline HRESULT NoTypeInformation(UINT* count) {
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

// IDispatch's calls go to the object's IDispatch of the interface `on`
// (dispatchforwarding.cpp).
HRESULT ForwardGetIDsOfNames(InterfaceProxyRoot& proxy, REFIID on, LPOLESTR* names, UINT count,
                             DISPID* dispIds);
HRESULT ForwardInvoke(InterfaceProxyRoot& proxy, REFIID on, DISPID dispId, WORD flags,
                      DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argError);

template <class Top> class ProxyLayer<IDispatch, Top> : public ProxyLayer<IUnknown, Top> {
public:
    using ProxyLayer<IUnknown, Top>::ProxyLayer;

    HRESULT GetTypeInfoCount(UINT* count) override { return NoTypeInformation(count); }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* dispIds) override {
        return ForwardGetIDsOfNames(*this, IidOf<Top>, names, count, dispIds);
    }
    HRESULT Invoke(DISPID dispId, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argError) override {
        return ForwardInvoke(*this, IidOf<Top>, dispId, flags, params, result, excepInfo, argError);
    }
};

template <class Interface> using InterfaceProxy = ProxyLayer<Interface, Interface>;
