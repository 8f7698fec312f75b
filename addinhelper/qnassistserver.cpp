// QnAssist as an in-process server library: the class objects of the
// translation helper and the cancel dialog, their registration, and
// whether the library is still in use.

#include "addinhelper/serverobjects.h"
#include "addinhelper/vbahelper.h"
#include "addinhelper/xlatehelper.h"
#include "platform/com/classregistration.h"
#include "platform/com/inprocserver.h"

namespace {

// Objects made through both class objects, and the locks on either, share these counts, so one
// Idle() answers for the whole library.
LibraryCounts counts;

ServerClass xlateHelperClass() {
    return {CLSID_XlateHelper, u"Quorin XlateHelper Class", kXlateHelperProgId, LIBID_MOXHELPERLib};
}

ServerClass vbaHelperClass() {
    return {CLSID_VBAHelper, u"Quorin VBAHelper Class", kVBAHelperProgId, LIBID_MOXHELPERLib};
}

// Looks the module up by the address of a function inside it, which gives this library's path
// rather than the host program's.
std::u16string libraryPath() {
    return ModulePathOf(reinterpret_cast<const void*>(&libraryPath));
}

} // namespace

extern "C" {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid == CLSID_XlateHelper)
        return CountedClassObject<XlateHelper, counts>(riid, object);
    if (clsid == CLSID_VBAHelper)
        return CountedClassObject<VBAHelper, counts>(riid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT DllCanUnloadNow() {
    return counts.Idle() ? S_OK : S_FALSE;
}

// Stops at the first failure, and classes registered before it stay registered. Without a path
// nothing is registered at all.
HRESULT DllRegisterServer() {
    const std::u16string path = libraryPath();
    if (path.empty())
        return SELFREG_E_CLASS;
    for (const ServerClass& serverClass : {xlateHelperClass(), vbaHelperClass()})
        if (HRESULT hr = RegisterInprocServerClass(serverClass, path); FAILED(hr))
            return hr;
    return RegisterTypeLibrary(LIBID_MOXHELPERLib, 1, 0, u"MOXHELPERLib", path);
}

// Unlike registration, goes on after a failure so that the remaining entries are still removed,
// and returns the first failure. If a class and the type library both fail, the class's code is
// the answer.
HRESULT DllUnregisterServer() {
    HRESULT result = S_OK;
    for (const ServerClass& serverClass : {xlateHelperClass(), vbaHelperClass()})
        if (HRESULT hr = UnregisterServerClass(serverClass); FAILED(hr) && SUCCEEDED(result))
            result = hr;
    if (HRESULT hr = UnregisterTypeLibrary(LIBID_MOXHELPERLib, 1, 0);
        FAILED(hr) && SUCCEEDED(result))
        result = hr;
    return result;
}

} // extern "C"
