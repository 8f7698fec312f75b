/*
 * Keeps the table of class objects this process has registered and hands them out, both to callers
 * inside the process and to requests from the session bus. A bus request first locates the
 * object's apartment and then takes the object, which can use the registration up and locks the
 * server through its factory. Registering, suspending, resuming and revoking keep the owned bus
 * names in step with what the table can serve. When the count of server locks falls to zero, every
 * class object is suspended.
 */
#include "platform/com/classobjects.h"

#include "platform/com/classfactory.h"
#include "platform/com/crossapartment.h"
#include "platform/com/dbustransport.h"
#include "platform/com/remoteobjects.h"
#include "platform/com/serverprocess.h"
#include "platform/com/unclaimedserver.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace {

// Whether another process has taken a class object.
std::atomic<bool> classObjectTaken{false};

// A lock on the server through its class object, let go at home.
class ServerLock {
public:
    ServerLock(ComPtr<IClassFactory> factory, std::shared_ptr<Apartment> home)
        : factory_(std::move(factory)), home_(std::move(home)) {
        factory_->LockServer(TRUE);
    }
    ~ServerLock() {
        auto unlock = [factory = std::move(factory_)]() mutable {
            factory->LockServer(FALSE);
            factory = nullptr;
        };
        // If the home apartment does not accept the call, the unlock runs on this thread, so that
        // the server does not stay locked for good.
        if (!home_->post({unlock, [] {}}))
            unlock();
    }
    // A copy would unlock a second time for a single LockServer(TRUE).
    ServerLock(const ServerLock&) = delete;
    ServerLock& operator=(const ServerLock&) = delete;

private:
    ComPtr<IClassFactory> factory_;
    std::shared_ptr<Apartment> home_;
};

// What one CoRegisterClassObject call recorded. `used` is set once another process takes the
// object; `ownsName` is true only while the bus name was granted and not yet given up, which tells
// whether there is a name to release.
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

// The public methods take the mutex; the private ones expect it to be held already.
class ClassTable {
public:
    // The name is claimed before anything is stored, so a refused registration leaves no entry
    // behind. Cookies start at 1, which keeps them apart from the 0 that the caller sees on
    // failure.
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
        // Declared outside the locked block so that the reference is dropped after the mutex is
        // unlocked, since the last release runs the class object's own code.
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

    // False when another process took a name in the meantime.
    bool setSuspended(bool suspended) {
        std::lock_guard lock(mutex_);
        bool claimed = true;
        for (Registration& r : registrations_) {
            r.suspended = suspended;
            // claimName() stands before `&& claimed` so that a refusal does not stop the rest: if
            // the first of two names is taken, the second is still claimed and the result is
            // false.
            if (suspended)
                giveUpName(r);
            else if (r.servesOtherProcesses() && !r.ownsName)
                claimed = claimName(r) && claimed;
        }
        return claimed;
    }

    // The class object for `clsid` in one of the contexts.
    HRESULT find(REFCLSID clsid, DWORD context, ComPtr<IUnknown>& object,
                 std::shared_ptr<Apartment>& home) {
        std::lock_guard lock(mutex_);
        // Inside the process a used single-use registration still answers; a suspended one does
        // not.
        Registration* r = registrationFor(clsid, context, false);
        if (!r)
            return CLASS_E_CLASSNOTAVAILABLE;
        object = r->classObject;
        home = r->home;
        return S_OK;
    }

    // Where the class object that other processes may have lives.
    HRESULT locateForOtherProcess(REFCLSID clsid, std::shared_ptr<Apartment>& home) {
        // Changes nothing in the table. The registration may be revoked or suspended before the
        // object is taken, so takeForOtherProcess() looks it up afresh.
        std::lock_guard lock(mutex_);
        Registration* r = registrationFor(clsid, CLSCTX_LOCAL_SERVER, true);
        if (!r)
            return CO_E_SERVER_STOPPING;
        home = r->home;
        return S_OK;
    }

    // The class object for another process, taken in its apartment: a
    // single-use registration is used up, and the server is locked until
    // that process lets go of the object, so that it does not quit between
    // handing out its class object and making the object asked for.
    HRESULT takeForOtherProcess(REFCLSID clsid, ComPtr<IUnknown>& object,
                                std::shared_ptr<void>& keep) {
        ComPtr<IClassFactory> factory;
        std::shared_ptr<Apartment> home;
        {
            std::lock_guard lock(mutex_);
            Registration* r = registrationFor(clsid, CLSCTX_LOCAL_SERVER, true);
            if (!r)
                return CO_E_SERVER_STOPPING;
            // Must be set before servesOtherProcesses() is asked: with flags 0 the answer then
            // turns false and the name is given up, while with REGCLS_MULTIPLEUSE the name stays.
            r->used = true;
            classObjectTaken = true;
            if (!r->servesOtherProcesses())
                giveUpName(*r);
            object = r->classObject;
            home = r->home;
            r->classObject->QueryInterface(IID_IClassFactory, factory.putVoid());
        }
        // The ServerLock is made after the mutex is released, as its constructor calls the
        // factory's LockServer. A class object without IClassFactory is handed out with no lock.
        if (factory)
            keep = std::make_shared<ServerLock>(std::move(factory), std::move(home));
        return S_OK;
    }

private:
    // The earliest matching registration wins. The pointer leads into the vector, so it is good
    // only while the mutex is held and no entry is added or erased.
    Registration* registrationFor(REFCLSID clsid, DWORD context, bool forOtherProcess) {
        for (Registration& r : registrations_)
            if (r.clsid == clsid && (r.context & context) && !r.suspended &&
                (!forOtherProcess || r.servesOtherProcesses()))
                return &r;
        return nullptr;
    }

    bool claimName(Registration& r) {
        // Runs once, at the first claim, and before the name is requested, so that the handlers
        // are in place when clients can first find the name.
        static const bool serving = [this] {
            RemoteObjects::ServeObjectRequests(
                QStringLiteral("GetClassObject"),
                [this](REFCLSID clsid, std::shared_ptr<Apartment>& home) {
                    return locateForOtherProcess(clsid, home);
                },
                [this](REFCLSID clsid, ComPtr<IUnknown>& object, std::shared_ptr<void>& keep) {
                    return takeForOtherProcess(clsid, object, keep);
                });
            return true;
        }();
        (void)serving;
        // Without a bus the registration still succeeds for use inside this process; `ownsName`
        // stays false, so nothing is released later.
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

    // Recursive, so that a call made under the lock, such as QueryInterface on a class object, may
    // come back into the table on the same thread without deadlock.
    std::recursive_mutex mutex_;
    std::vector<Registration> registrations_;
    DWORD lastCookie_ = 0;
};

// The table is not deleted, so the `this` that the request handlers captured stays valid until the
// process ends.
ClassTable& classTable() {
    static auto* table = new ClassTable;
    return *table;
}

std::atomic<ULONG> serverLocks{0};

} // namespace

// Braces may not appear in a bus name; without them and the dashes, the 32 hex digits of the GUID
// remain.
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
    // The leading 0 holds the place of the cookie, which add() fills in. The calling apartment is
    // recorded as the object's home, where it is later reached from.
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
    return classTable().setSuspended(false) ? S_OK : CO_E_OBJISREG;
}

HRESULT GetRegisteredClassObject(REFCLSID clsid, DWORD context, REFIID riid, void** object) {
    ComPtr<IUnknown> found;
    std::shared_ptr<Apartment> home;
    HRESULT hr = classTable().find(clsid, context, found, home);
    if (FAILED(hr))
        return hr;
    // The caller may be in another apartment than the one that registered the object, so it is
    // converted before its interface is asked for.
    ComPtr<IUnknown> usable = ToApartment(found.get(), home, *CurrentApartment());
    return usable ? usable->QueryInterface(riid, object) : E_OUTOFMEMORY;
}

bool ClassObjectsClaimed() {
    return classObjectTaken.load();
}

ULONG CoAddRefServerProcess() {
    return ++serverLocks;
}

ULONG CoReleaseServerProcess() {
    // Tests the value the decrement itself returned: if two threads drop the last two locks at
    // once, one gets 1 and the other 0, so just one suspends. Locking again afterwards does not
    // resume the class objects.
    ULONG left = --serverLocks;
    if (left == 0)
        CoSuspendClassObjects();
    return left;
}
