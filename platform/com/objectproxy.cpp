/*
 * Stands in for a remote object under a single identity and reference count. QueryInterface makes
 * interface proxies on demand and keeps them until the whole proxy dies. Their calls go through
 * InterfaceProxyRoot to the owner's channel, and their IUnknown methods go back to the owner. When
 * a cache is in use, its lock ties the last Release to the removal from the cache.
 */
#include "platform/com/objectproxy.h"

#include "platform/com/interfacedescriptor.h"
#include "platform/com/interfaceproxy.h"
#include "platform/com/liveobjects.h"

namespace {

// Answered only by proxies, with the ObjectProxy itself.
constexpr IID IID_ObjectProxy = MakeGuid("{5E1F3A20-7C4B-4D8E-9A61-2B0C7D9E4F13}");

} // namespace

ObjectProxy::ObjectProxy(std::unique_ptr<Channel> channel, ProxyCache* cache)
    : channel_(std::move(channel)), cache_(cache) {
    CountComObjectMade();
}

ObjectProxy::~ObjectProxy() {
    CountComObjectGone();
    // The interface proxies refer back to this object, so they go while its channel is still
    // connected.
    interfaces_.clear();
    channel_->disconnect();
}

ObjectProxy* ObjectProxy::From(IUnknown* object) {
    void* proxy = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_ObjectProxy, &proxy)))
        return nullptr;
    auto* found = static_cast<ObjectProxy*>(proxy);
    // The reference from QueryInterface is dropped at once: the result is borrowed and lasts only
    // as long as the caller holds the object.
    found->Release();
    return found;
}

HRESULT ObjectProxy::QueryInterface(REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (riid == IID_IUnknown || riid == IID_ObjectProxy) {
        *object = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    {
        std::lock_guard lock(interfacesMutex_);
        auto found = interfaces_.find(riid);
        if (found != interfaces_.end()) {
            *object = found->second->interfacePointer();
            AddRef();
            return S_OK;
        }
    }
    const InterfaceDescriptor* descriptor = FindInterface(riid);
    if (!descriptor || !descriptor->makeProxy)
        return E_NOINTERFACE;
    bool known = false;
    {
        std::lock_guard lock(interfacesMutex_);
        known = known_.contains(riid);
    }
    // No lock is held during this call, which may leave the apartment. An interface recorded as
    // known skips it.
    HRESULT hr = known ? S_OK : channel_->queryInterface(riid);
    if (FAILED(hr))
        return hr;
    std::unique_ptr<InterfaceProxyRoot> made(descriptor->makeProxy(*this));
    std::lock_guard lock(interfacesMutex_);
    // Another thread may have filled the slot meanwhile. Its proxy then stays, since callers may
    // already hold its pointer, and the one made here is discarded.
    auto& slot = interfaces_[riid];
    if (!slot)
        slot = std::move(made);
    *object = slot->interfacePointer();
    AddRef();
    return S_OK;
}

// Makes no proxy yet; QueryInterface still needs a descriptor that can make one.
void ObjectProxy::addKnownInterface(REFIID iid) {
    std::lock_guard lock(interfacesMutex_);
    known_.insert(iid);
}

ULONG ObjectProxy::AddRef() {
    return ++references_;
}

ULONG ObjectProxy::Release() {
    if (!cache_) {
        ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }
    // The count falls and the entry goes under one lock; otherwise a lookup could find the proxy
    // at count 0 and hand it out just before its deletion. The lock is released before the delete,
    // so the destructor's disconnect runs without it.
    std::unique_lock lock(cache_->mutex());
    ULONG left = --references_;
    if (left == 0) {
        cache_->erase(this);
        lock.unlock();
        delete this;
    }
    return left;
}

HRESULT InterfaceProxyRoot::callObject(REFIID iid, UINT method, CallFrame& frame) {
    HRESULT hr = owner_.channel().call(iid, method, frame);
    // The caller finds the object's error information as if it had called it directly.
    if (FAILED(hr))
        SetErrorInfo(0, frame.errorInfo.get());
    return hr;
}

// Forwarding to the owner makes every interface of the proxy answer with the same IUnknown, as COM
// identity requires.
HRESULT InterfaceProxyRoot::ownerQueryInterface(REFIID riid, void** object) {
    return owner_.QueryInterface(riid, object);
}

ULONG InterfaceProxyRoot::ownerAddRef() {
    return owner_.AddRef();
}

ULONG InterfaceProxyRoot::ownerRelease() {
    return owner_.Release();
}
