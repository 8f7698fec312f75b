#pragma once
// The stand-in, in this apartment, for an object that lives in another
// apartment or process: its identity (IUnknown), the proxies of the
// interfaces asked for so far, and the channel that carries their calls.
// A proxy may be called from any thread of the process.

#include "platform/com/callframe.h"
#include "platform/com/comptr.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

class InterfaceProxyRoot;

// How calls reach the object.
class Channel {
public:
    virtual ~Channel() = default;
    // Runs method `method` (its place in the table of `iid`) on the object;
    // the frame comes back with the [out] values and error information.
    virtual HRESULT call(REFIID iid, UINT method, CallFrame& frame) = 0;
    // S_OK when the object answers `iid`.
    virtual HRESULT queryInterface(REFIID iid) = 0;
    // The proxy is gone; the object's side may let the object go.
    virtual void disconnect() = 0;
};

// Finds proxies again by what they stand for, so an object keeps one
// identity; the last Release of a proxy removes it under the cache's lock.
class ProxyCache {
public:
    virtual ~ProxyCache() = default;
    std::mutex& mutex() { return mutex_; }
    // Called with the lock held.
    virtual void erase(class ObjectProxy* proxy) = 0;

private:
    std::mutex mutex_;
};

class ObjectProxy final : public IUnknown {
public:
    // With a reference count of 1. `cache` (which may be null) holds the
    // proxy until its last Release.
    ObjectProxy(std::unique_ptr<Channel> channel, ProxyCache* cache);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // Another reference, for a cache lookup made under the cache's lock.
    void addRefFromCache() { ++references_; }

    Channel& channel() { return *channel_; }

    // Records that the object answers `iid`, as the one who handed it over
    // knew, so that asking for it needs no call to the object.
    void addKnownInterface(REFIID iid);

    // The proxy that `object` belongs to, or null when it is no proxy.
    static ObjectProxy* From(IUnknown* object);

private:
    ~ObjectProxy();

    std::atomic<ULONG> references_{1};
    std::unique_ptr<Channel> channel_;
    ProxyCache* cache_;
    std::mutex interfacesMutex_;
    std::unordered_map<IID, std::unique_ptr<InterfaceProxyRoot>> interfaces_;
    std::unordered_set<IID> known_;
};

// A ProxyCache of proxies found by what they stand for.
template <class Key> class KeyedProxyCache : public ProxyCache {
public:
    // The proxy for `key`: one found again (after `foundAgain` ran on it), or
    // a new one over the channel that `makeChannel` gives.
    template <class MakeChannel, class FoundAgain>
    ComPtr<IUnknown> proxyFor(const Key& key, MakeChannel makeChannel, FoundAgain foundAgain) {
        std::lock_guard lock(mutex());
        ComPtr<IUnknown> result;
        auto found = proxies_.find(key);
        if (found != proxies_.end()) {
            found->second->addRefFromCache();
            foundAgain(*found->second);
            result.attach(found->second);
            return result;
        }
        auto* proxy = new ObjectProxy(makeChannel(), this);
        proxies_[key] = proxy;
        keys_[proxy] = key;
        result.attach(proxy);
        return result;
    }

    void erase(ObjectProxy* proxy) override {
        auto key = keys_.find(proxy);
        if (key == keys_.end())
            return;
        proxies_.erase(key->second);
        keys_.erase(key);
    }

private:
    std::map<Key, ObjectProxy*> proxies_;
    std::map<ObjectProxy*, Key> keys_;
};
