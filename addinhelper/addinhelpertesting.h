#pragma once
// For tests: the two server libraries registered in the test's registry and
// reached by ProgID as an add-in reaches them, and stand-ins that record
// the calls of applets the helper starts.

#include "platform/com/comptr.h"
#include "platform/com/dispatchof.h"
#include "platform/engine/appletinterface.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Loads both libraries and calls their DllRegisterServer; unregisters them again.
class ScopedAddinServers {
public:
    ScopedAddinServers();
    ~ScopedAddinServers();
    ScopedAddinServers(const ScopedAddinServers&) = delete;
    ScopedAddinServers& operator=(const ScopedAddinServers&) = delete;

    // The library's DllCanUnloadNow.
    HRESULT CanUnloadNow(bool assist) const;

private:
    void* assist_ = nullptr;
    void* aid_ = nullptr;
};

// An object of a registered class, made by ProgID as a client makes it.
template <class Interface> ComPtr<Interface> CreateByProgId(const char16_t* progId);
ComPtr<IUnknown> CreateUnknownByProgId(const char16_t* progId);
template <class Interface> ComPtr<Interface> CreateByProgId(const char16_t* progId) {
    return CreateUnknownByProgId(progId).query<Interface>();
}

struct RecordedAppletCall {
    std::u16string method;
    LONG command = 0;
    std::optional<std::u16string> text;
    std::optional<std::u16string> pair;
    bool operator==(const RecordedAppletCall&) const = default;
};

// An applet of this process under a ProgID, recording what reaches it
// until the end of its scope.
class ScopedAppletStandIn {
public:
    explicit ScopedAppletStandIn(const std::u16string& progId);
    ~ScopedAppletStandIn();
    ScopedAppletStandIn(const ScopedAppletStandIn&) = delete;
    ScopedAppletStandIn& operator=(const ScopedAppletStandIn&) = delete;

    const std::vector<RecordedAppletCall>& Calls() const;

private:
    std::u16string progId_;
    DWORD cookie_ = 0;
    std::shared_ptr<std::vector<RecordedAppletCall>> calls_;
};
