/*
 * Turns class ids and ProgIDs into objects by trying the sources of class objects in turn and
 * reading the class keys through ClassesRoot. CoCreateInstance builds on CoGetClassObject: it gets
 * a factory, asks it for the object and drops the factory again. The ProgID functions only read
 * keys and start no server.
 */
#include "platform/com/activation.h"

#include "platform/com/classesroot.h"
#include "platform/com/classregistration.h"
#include "platform/com/combstr.h"
#include "platform/com/inprocserver.h"
#include "platform/com/localserver.h"
#include "platform/com/objectproxy.h"

namespace {

// Follows CurVer a single step: a value of "ComTest.ServerWidget.1" leads to
// "ComTest.ServerWidget.1\CLSID" and no further.
std::optional<std::u16string> classIdText(const std::u16string& progId) {
    if (auto text = ClassesRoot::ReadDefault(progId + u"\\CLSID"))
        return text;
    if (auto current = ClassesRoot::ReadDefault(progId + u"\\CurVer"))
        return ClassesRoot::ReadDefault(*current + u"\\CLSID");
    return std::nullopt;
}

} // namespace

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, COSERVERINFO*, REFIID riid, void** object) {
    if (!object)
        return E_INVALIDARG;
    *object = nullptr;
    HRESULT hr = GetRegisteredClassObject(clsid, context, riid, object);
    if (SUCCEEDED(hr))
        return hr;
    // Whatever the first lookup failed with is dropped; this stays the answer if context allows
    // none of the steps below.
    hr = REGDB_E_CLASSNOTREG;
    if (context & CLSCTX_INPROC) {
        auto path = ClassesRoot::ReadDefault(ClassKeyName(clsid) + u"\\InprocServer32");
        if (path) {
            hr = GetInprocClassObject(*path, clsid, riid, object);
            if (SUCCEEDED(hr))
                return hr;
        }
    }
    if (context & CLSCTX_LOCAL_SERVER) {
        HRESULT local = GetLocalServerClassObject(clsid, riid, object);
        // A local server that is merely not registered must not hide why the library failed. If
        // the library gave E_NOINTERFACE and the local step REGDB_E_CLASSNOTREG, the caller sees
        // E_NOINTERFACE; any other local result replaces it.
        if (SUCCEEDED(local) || local != REGDB_E_CLASSNOTREG || hr == REGDB_E_CLASSNOTREG)
            hr = local;
    }
    return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                         void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    for (int attempt = 0;; ++attempt) {
        // Declared inside the loop so that a dead server's factory is released before the second
        // lookup.
        ComPtr<IClassFactory> factory;
        HRESULT hr =
            CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, factory.putVoid());
        if (FAILED(hr))
            return hr;
        hr = factory->CreateInstance(outer, riid, object);
        // A server that went away while it was asked is asked once more:
        // activation then starts a fresh one.
        bool serverGone = hr == RPC_E_DISCONNECTED || hr == RPC_E_SERVER_DIED;
        if (attempt > 0 || !serverGone || !ObjectProxy::From(factory.get()))
            return hr;
    }
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
    if (!progId || !clsid)
        return E_INVALIDARG;
    auto text = classIdText(progId);
    // A CLSID value that cannot be parsed gets the same answer as a missing one.
    if (!text || !GuidFromString(*text, clsid))
        return CO_E_CLASSSTRING;
    return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) {
    if (!progId)
        return E_INVALIDARG;
    *progId = nullptr;
    auto text = ClassesRoot::ReadDefault(ClassKeyName(clsid) + u"\\ProgID");
    if (!text)
        return REGDB_E_CLASSNOTREG;
    *progId = ComBstr(*text).detach();
    // detach hands the string to the caller, and a null here means that it could not be allocated.
    return *progId ? S_OK : E_OUTOFMEMORY;
}

void CoFreeUnusedLibraries() {
    FreeUnusedServerLibraries();
}
