#pragma once
// For tests: the stand-in's server library registered in the test's own
// registry, so that its classes are created through COM as a program
// creates them; an apartment thread that serves an object to the test's
// thread; and a profile switched on for one test.

#include "platform/com/apartment.h"
#include "platform/com/comptr.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

class ScopedStandInServer {
public:
    // Loads the library and registers its classes; throws when it cannot.
    ScopedStandInServer();
    // Unregisters them.
    ~ScopedStandInServer();
    ScopedStandInServer(const ScopedStandInServer&) = delete;
    ScopedStandInServer& operator=(const ScopedStandInServer&) = delete;

    // Removes the registration before the end of the scope.
    void Unregister();
    // The library's DllCanUnloadNow.
    HRESULT CanUnloadNow() const;

private:
    void* library_ = nullptr;
    bool registered_ = false;
};

// A thread that joins a single-threaded apartment of its own, makes an
// object there and serves its calls until the ObjectApartment ends.
class ObjectApartment {
public:
    // `make` runs on the new thread; its object is handed over as `iid`.
    ObjectApartment(const std::function<ComPtr<IUnknown>()>& make, REFIID iid);
    ~ObjectApartment();
    ObjectApartment(const ObjectApartment&) = delete;
    ObjectApartment& operator=(const ObjectApartment&) = delete;

    // The object as the constructing thread may use it (a proxy); null when
    // `make` gave none.
    template <class Interface> ComPtr<Interface> object() const {
        return object_.query<Interface>();
    }

private:
    ComPtr<IUnknown> object_;
    std::thread thread_;
    std::shared_ptr<Waker> waker_;
    std::atomic<bool> finished_{false};
};

class ScopedStandInProfile {
public:
    explicit ScopedStandInProfile(const std::string& words) {
        setenv("QN_STANDIN_PROFILE", words.c_str(), 1);
    }
    ~ScopedStandInProfile() { unsetenv("QN_STANDIN_PROFILE"); }
    ScopedStandInProfile(const ScopedStandInProfile&) = delete;
    ScopedStandInProfile& operator=(const ScopedStandInProfile&) = delete;
};
