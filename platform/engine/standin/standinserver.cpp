// The stand-in engine as an in-process server library: its class objects,
// its registration, and whether it is still in use.

#include "platform/com/classfactory.h"
#include "platform/com/inprocserver.h"
#include "platform/engine/standin/standinclasses.h"
#include "platform/engine/standin/standinobject.h"

#include <algorithm>

namespace {

// Net number of LockServer calls, shared by all class factories. DllCanUnloadNow reads it beside
// StandInObjectsAlive, and both must be zero before the library may go.
std::atomic<long> serverLocks{0};

// One factory class serves every CLSID in StandInServerClasses, since it only remembers which one
// it was asked for. It is not a StandInObject, so a client holding just a factory must call
// LockServer to keep the library in use.
class StandInClassFactory : public ComObject<IClassFactory> {
public:
    explicit StandInClassFactory(REFCLSID clsid) : clsid_(clsid) {}

    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return CreateStandInObject(clsid_, riid, object);
    }
    HRESULT LockServer(BOOL lock) override {
        serverLocks += lock ? 1 : -1;
        return S_OK;
    }

private:
    CLSID clsid_;
};

bool serves(REFCLSID clsid) {
    const auto& classes = StandInServerClasses();
    return std::any_of(classes.begin(), classes.end(),
                       [&](const ServerClass& c) { return c.clsid == clsid; });
}

// The function's own address lies inside this library, so the lookup gives the library's path and
// not that of the program that loaded it.
std::u16string libraryPath() {
    return ModulePathOf(reinterpret_cast<const void*>(&libraryPath));
}

} // namespace

extern "C" {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!serves(clsid))
        return CLASS_E_CLASSNOTAVAILABLE;
    return MakeComObject<StandInClassFactory>(clsid)->QueryInterface(riid, object);
}

HRESULT DllCanUnloadNow() {
    return StandInObjectsAlive() == 0 && serverLocks == 0 ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer() {
    std::u16string path = libraryPath();
    if (path.empty())
        return SELFREG_E_CLASS;
    for (const ServerClass& serverClass : StandInServerClasses())
        if (HRESULT hr = RegisterInprocServerClass(serverClass, path); FAILED(hr))
            return hr;
    return S_OK;
}

HRESULT DllUnregisterServer() {
    HRESULT result = S_OK;
    // A failure does not end the loop, so one class that cannot be removed does not keep the later
    // ones registered. The first failure is the one returned: results of S_OK, E_FAIL,
    // E_ACCESSDENIED give E_FAIL.
    for (const ServerClass& serverClass : StandInServerClasses())
        if (HRESULT hr = UnregisterServerClass(serverClass); FAILED(hr) && SUCCEEDED(result))
            result = hr;
    return result;
}

} // extern "C"
