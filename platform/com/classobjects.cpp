#include "platform/com/classobjects.h"

#include "platform/com/crossapartment.h"
#include "platform/com/dbustransport.h"
#include "platform/com/remoteobjects.h"
#include "platform/com/serverprocess.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace {

struct Registration {
    DWORD cookie;
    CLSID clsid;
    ComPtr<IUnknown> classObject;
    DWORD context;
    DWORD flags;
    std::shared_ptr<Apartment> home;
    bool suspended;
    bool used = false;
    bool ownsName = false;

    bool servesOtherProcesses() const {
        return (context & CLSCTX_LOCAL_SERVER) && !suspended &&
               !(flags == REGCLS_SINGLEUSE && used);
    }
};

class ClassTable {
public:
    HRESULT add(Registration registration, DWORD* cookie) {
        std::lock_guard lock(mutex_);
        registration.cookie = ++lastCookie_;
        if (registration.servesOtherProcesses() && !claimName(registration))
            return CO_E_OBJISREG;
        *cookie = registration.cookie;
        registrations_.push_back(std::move(registration));
        return S_OK;
    }

    HRESULT revoke(DWORD cookie) {
        ComPtr<IUnknown> released;
        {
            std::lock_guard lock(mutex_);
            for (auto it = registrations_.begin(); it != registrations_.end(); ++it) {
                if (it->cookie != cookie)
                    continue;
                giveUpName(*it);
                released = std::move(it->classObject);
                registrations_.erase(it);
                return S_OK;
            }
        }
        return CO_E_OBJNOTREG;
    }

    void setSuspended(bool suspended) {
        std::lock_guard lock(mutex_);
        for (Registration& r : registrations_) {
            r.suspended = suspended;
            if (suspended)
                giveUpName(r);
            else if (r.servesOtherProcesses())
                claimName(r);
        }
    }

    // The class object for `clsid` in one of the contexts; `forOtherProcess`
    // counts a single-use registration as used.
    HRESULT find(REFCLSID clsid, DWORD context, bool forOtherProcess, ComPtr<IUnknown>& object,
                 std::shared_ptr<Apartment>& home) {
        std::lock_guard lock(mutex_);
        for (Registration& r : registrations_) {
            if (r.clsid != clsid || !(r.context & context) || r.suspended)
                continue;
            if (forOtherProcess) {
                if (!r.servesOtherProcesses())
                    continue;
                r.used = true;
                if (!r.servesOtherProcesses())
                    giveUpName(r);
            }
            object = r.classObject;
            home = r.home;
            return S_OK;
        }
        return forOtherProcess ? CO_E_SERVER_STOPPING : CLASS_E_CLASSNOTAVAILABLE;
    }

private:
    bool claimName(Registration& r) {
        static const bool serving = [this] {
            RemoteObjects::ServeObjectRequests(
                QStringLiteral("GetClassObject"),
                [this](REFCLSID clsid, ComPtr<IUnknown>& object, std::shared_ptr<Apartment>& home) {
                    return find(clsid, CLSCTX_LOCAL_SERVER, true, object, home);
                });
            return true;
        }();
        (void)serving;
        if (!DBusTransport::IsConnected())
            return true;
        r.ownsName = DBusTransport::RequestName(ClassBusName(r.clsid));
        return r.ownsName;
    }

    void giveUpName(Registration& r) {
        if (!r.ownsName)
            return;
        DBusTransport::ReleaseName(ClassBusName(r.clsid));
        r.ownsName = false;
    }

    std::recursive_mutex mutex_;
    std::vector<Registration> registrations_;
    DWORD lastCookie_ = 0;
};

ClassTable& classTable() {
    static auto* table = new ClassTable;
    return *table;
}

std::atomic<ULONG> serverLocks{0};

} // namespace

QString ClassBusName(REFCLSID clsid) {
    QString hex = QString::fromStdU16String(GuidToString(clsid));
    hex.remove(u'{').remove(u'}').remove(u'-');
    return QStringLiteral("com.varnel.quorin.Class_") + hex;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags,
                              DWORD* cookie) {
    if (!classObject || !cookie)
        return E_INVALIDARG;
    *cookie = 0;
    return classTable().add(
        {0, clsid, classObject, context, flags, CurrentApartment(), bool(flags & REGCLS_SUSPENDED)},
        cookie);
}

HRESULT CoRevokeClassObject(DWORD cookie) {
    return classTable().revoke(cookie);
}

HRESULT CoSuspendClassObjects() {
    classTable().setSuspended(true);
    return S_OK;
}

HRESULT CoResumeClassObjects() {
    classTable().setSuspended(false);
    return S_OK;
}

HRESULT GetRegisteredClassObject(REFCLSID clsid, DWORD context, REFIID riid, void** object) {
    ComPtr<IUnknown> found;
    std::shared_ptr<Apartment> home;
    HRESULT hr = classTable().find(clsid, context, false, found, home);
    if (FAILED(hr))
        return hr;
    ComPtr<IUnknown> usable = ToApartment(found.get(), home, *CurrentApartment());
    return usable ? usable->QueryInterface(riid, object) : E_OUTOFMEMORY;
}

ULONG CoAddRefServerProcess() {
    return ++serverLocks;
}

ULONG CoReleaseServerProcess() {
    ULONG left = --serverLocks;
    if (left == 0)
        CoSuspendClassObjects();
    return left;
}
