// Hd1AppletTools as an in-process server library: its class object, its
// registration, and whether anything of it is still in use.

#include "helpers/componentutils/checkcomponent.h"
#include "platform/com/inprocserver.h"
#include "platform/com/librarycounts.h"

namespace {

// The class object counts into this instance and DllCanUnloadNow asks it, so both have to share
// it.
LibraryCounts counts;

// The function passes its own address, which lies in this library, so the path found is the
// library's and not the host program's.
std::u16string libraryPath() {
    return ModulePathOf(reinterpret_cast<const void*>(&libraryPath));
}

} // namespace

extern "C" {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_CheckComponent)
        return CLASS_E_CLASSNOTAVAILABLE;
    return CountedClassObject<CheckComponent, counts>(riid, object);
}

HRESULT DllCanUnloadNow() {
    return counts.Idle() ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer() {
    const std::u16string path = libraryPath();
    // Without a path there is no server file to register, so nothing is written.
    if (path.empty())
        return SELFREG_E_CLASS;
    if (HRESULT hr = RegisterInprocServerClass(CheckComponentClass(), path); FAILED(hr))
        return hr;
    return RegisterTypeLibrary(LIBID_VESKCOMPONENTUTILSLib, 1, 0,
                               u"Quorin V1 VeskComponentUtils Type Library", path);
}

HRESULT DllUnregisterServer() {
    // The type library is removed whatever came of the class, and the answer is S_OK.
    UnregisterServerClass(CheckComponentClass());
    UnregisterTypeLibrary(LIBID_VESKCOMPONENTUTILSLib, 1, 0);
    return S_OK;
}

} // extern "C"
