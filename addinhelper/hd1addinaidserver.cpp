// Hd1AddinAid as an in-process server library: the class object of the
// add-in auxiliary, its registration, and whether the library is in use.

#include "addinhelper/helpercom.h"
#include "addinhelper/helpercomregistration.h"
#include "addinhelper/serverobjects.h"
#include "platform/com/classregistration.h"
#include "platform/com/inprocserver.h"

namespace {

// The use count behind DllCanUnloadNow. It is a template argument of CountedClassObject, so it
// needs static storage.
LibraryCounts counts;

std::u16string libraryPath() {
    // The address of a function in this library identifies the library itself, not the program
    // that loaded it.
    return ModulePathOf(reinterpret_cast<const void*>(&libraryPath));
}

} // namespace

extern "C" {

HRESULT DllCanUnloadNow() {
    return counts.Idle() ? S_OK : S_FALSE;
}

HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // One class is served here; for another class id the caller gets a null object with the error.
    if (clsid != CLSID_HelperCom)
        return CLASS_E_CLASSNOTAVAILABLE;
    return CountedClassObject<HelperCom, counts>(riid, object);
}

HRESULT DllRegisterServer() {
    const std::u16string path = libraryPath();
    if (path.empty())
        return SELFREG_E_CLASS;
    // The type library is registered only after the class entries succeed.
    if (HRESULT hr = UpdateHelperComRegistry(true, path); FAILED(hr))
        return hr;
    return RegisterTypeLibrary(LIBID_HELPERHELPERLib, 1, 0, u"HELPERHELPERLib", path);
}

HRESULT DllUnregisterServer() {
    // Both parts are attempted even if the first fails, and the first failure is the one returned.
    const HRESULT classes = UpdateHelperComRegistry(false, libraryPath());
    const HRESULT library = UnregisterTypeLibrary(LIBID_HELPERHELPERLib, 1, 0);
    return FAILED(classes) ? classes : library;
}

} // extern "C"
