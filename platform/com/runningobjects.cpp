/*
 * Keeps one table per process of registered objects, keyed by cookie, and announces each on the
 * session bus under a name made from its class. A lookup tries this table first and hands the
 * object over to the caller's apartment; failing that, it asks the process that owns the name.
 * Requests from other processes end in the same table search. One mutex guards the table, and the
 * request handlers are installed before the first name is claimed.
 */
#include "platform/com/runningobjects.h"

#include "platform/com/classobjects.h"
#include "platform/com/crossapartment.h"
#include "platform/com/dbustransport.h"
#include "platform/com/remoteobjects.h"

#include <map>
#include <mutex>

namespace {

// `home` is the apartment that registered the object. `ownsName` is false when there was no bus
// connection at the time, so that revoking gives back only a name that was claimed.
struct ActiveObject {
    CLSID clsid;
    ComPtr<IUnknown> object;
    std::shared_ptr<Apartment> home;
    bool ownsName;
};

// A name apart from the class object's lets different processes own the two.
QString activeBusName(REFCLSID clsid) {
    return ClassBusName(clsid).replace(QStringLiteral(".Class_"), QStringLiteral(".Active_"));
}

class ActiveObjects {
public:
    HRESULT add(IUnknown* object, REFCLSID clsid, DWORD* cookie) {
        serve();
        // Held from the name request until the entry is stored, so a peer that sees the name early
        // waits in find instead of missing the object.
        std::lock_guard lock(mutex_);
        bool ownsName = false;
        if (DBusTransport::IsConnected()) {
            ownsName = DBusTransport::RequestName(activeBusName(clsid));
            if (!ownsName)
                return CO_E_OBJISREG;
        }
        *cookie = ++lastCookie_;
        objects_[*cookie] = {clsid, object, CurrentApartment(), ownsName};
        return S_OK;
    }

    HRESULT revoke(DWORD cookie) {
        // Declared before the lock, so it is destroyed after the unlock. The last Release may run
        // code that comes back to this table, which would deadlock on the mutex.
        ComPtr<IUnknown> released;
        std::lock_guard lock(mutex_);
        auto found = objects_.find(cookie);
        if (found == objects_.end())
            return E_INVALIDARG;
        if (found->second.ownsName)
            DBusTransport::ReleaseName(activeBusName(found->second.clsid));
        released = std::move(found->second.object);
        objects_.erase(found);
        return S_OK;
    }

    HRESULT find(REFCLSID clsid, ComPtr<IUnknown>& object, std::shared_ptr<Apartment>& home) {
        std::lock_guard lock(mutex_);
        // Cookies ascend, so the oldest registration of a class wins.
        for (auto& [cookie, active] : objects_) {
            if (active.clsid == clsid) {
                object = active.object;
                home = active.home;
                return S_OK;
            }
        }
        return MK_E_UNAVAILABLE;
    }

private:
    void serve() {
        // The static makes the registration run once, even when several threads add at the same
        // time.
        static const bool serving = [this] {
            RemoteObjects::ServeObjectRequests(
                QStringLiteral("GetActiveObject"),
                [this](REFCLSID clsid, std::shared_ptr<Apartment>& home) {
                    ComPtr<IUnknown> object;
                    return find(clsid, object, home);
                },
                [this](REFCLSID clsid, ComPtr<IUnknown>& object, std::shared_ptr<void>&) {
                    std::shared_ptr<Apartment> home;
                    return find(clsid, object, home);
                });
            return true;
        }();
        (void)serving;
    }

    std::mutex mutex_;
    std::map<DWORD, ActiveObject> objects_;
    DWORD lastCookie_ = 0;
};

// Never destroyed, because the request handlers keep its address until the process ends.
ActiveObjects& activeObjects() {
    static auto* table = new ActiveObjects;
    return *table;
}

} // namespace

HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD, DWORD* cookie) {
    if (!object || !cookie)
        return E_INVALIDARG;
    return activeObjects().add(object, clsid, cookie);
}

HRESULT RevokeActiveObject(DWORD cookie, void*) {
    return activeObjects().revoke(cookie);
}

HRESULT GetActiveObject(REFCLSID clsid, void*, IUnknown** object) {
    if (!object)
        return E_INVALIDARG;
    *object = nullptr;
    ComPtr<IUnknown> found;
    std::shared_ptr<Apartment> home;
    if (SUCCEEDED(activeObjects().find(clsid, found, home))) {
        *object = ToApartment(found.get(), home, *CurrentApartment()).detach();
        return S_OK;
    }
    QString owner = DBusTransport::NameOwner(activeBusName(clsid));
    if (owner.isEmpty())
        return MK_E_UNAVAILABLE;
    HRESULT hr =
        RemoteObjects::RequestObject(owner, QStringLiteral("GetActiveObject"), clsid, object);
    // The owner may leave between the name lookup and the request; that counts as no active
    // object, while other errors pass through.
    return hr == RPC_E_DISCONNECTED || hr == CO_E_SERVER_STOPPING ? MK_E_UNAVAILABLE : hr;
}
