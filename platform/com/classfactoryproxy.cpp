// IClassFactory across apartments and processes. CreateInstance passes an
// IID and gives back an interface of that IID, which the interface tables
// cannot describe, so its proxy and stub are written out here: the IID
// travels as its text, the object as an interface pointer.

#include "platform/com/classfactory.h"
#include "platform/com/combstr.h"
#include "platform/com/interfacedescriptor.h"
#include "platform/com/interfaceproxy.h"
#include "platform/com/objectproxy.h"

namespace {

enum FactoryMethod : UINT { CreateInstanceMethod = 0, LockServerMethod = 1 };

HRESULT callCreateInstance(void* object, CallFrame& frame) {
    IID iid{};
    if (frame.values.size() != 2 || frame.values[0].vt != VT_BSTR ||
        !GuidFromString(frame.values[0].text(), &iid))
        return E_INVALIDARG;
    void* created = nullptr;
    HRESULT hr = HResultOfMethod([&] {
        return static_cast<IClassFactory*>(object)->CreateInstance(nullptr, iid, &created);
    });
    frame.values[0].put();
    if (SUCCEEDED(hr) && created) {
        frame.values[1].vt = VT_UNKNOWN;
        frame.values[1].punkVal = static_cast<IUnknown*>(created);
    }
    return hr;
}

HRESULT callLockServer(void* object, CallFrame& frame) {
    if (frame.values.size() != 1 || frame.values[0].vt != VT_I4)
        return E_INVALIDARG;
    return static_cast<IClassFactory*>(object)->LockServer(frame.values[0].lVal);
}

constexpr TableMethodInfo factoryMethods[] = {
    {DISPATCH_METHOD, DISPID_UNKNOWN, "CreateInstance", 2, 0b10, 0, callCreateInstance},
    {DISPATCH_METHOD, DISPID_UNKNOWN, "LockServer", 1, 0, 0, callLockServer},
};

} // namespace

template <class Top> class ProxyLayer<IClassFactory, Top> : public ProxyLayer<IUnknown, Top> {
public:
    using ProxyLayer<IUnknown, Top>::ProxyLayer;

    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        CallFrame frame(2);
        frame.values[0] = ComVariant(std::u16string_view(GuidToString(riid)));
        HRESULT hr = this->callObject(IID_IClassFactory, CreateInstanceMethod, frame);
        if (FAILED(hr))
            return hr;
        if (frame.values[1].vt != VT_UNKNOWN || !frame.values[1].punkVal)
            return E_NOINTERFACE;
        // The server made it for `riid`: no need to ask it again.
        if (ObjectProxy* proxy = ObjectProxy::From(frame.values[1].punkVal))
            proxy->addKnownInterface(riid);
        return frame.values[1].punkVal->QueryInterface(riid, object);
    }

    HRESULT LockServer(BOOL lock) override {
        CallFrame frame(1);
        frame.values[0] = ComVariant(LONG(lock));
        return this->callObject(IID_IClassFactory, LockServerMethod, frame);
    }
};

namespace {

const InterfaceDescriptor factoryDescriptor{
    IID_IClassFactory,
    "IClassFactory",
    factoryMethods,
    2,
    nullptr,
    [](void* object) { return object; },
    [](ObjectProxy& owner) -> InterfaceProxyRoot* {
        return new InterfaceProxy<IClassFactory>(owner);
    },
    nullptr,
};

const bool factoryRegistered = (RegisterInterface(factoryDescriptor), true);

} // namespace
