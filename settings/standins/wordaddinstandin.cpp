// A Word add-in's stand-in: its DllRegisterServer registers the add-in's
// class (ProgID WORD_ADDIN_PROGID) and, as a Word add-in's registration
// does, makes Word's add-in key for it.

#include "platform/com/classregistration.h"
#include "platform/com/inprocserver.h"
#include "platform/registry/registry.h"
#include "settings/standins/standinrecords.h"

namespace {

constexpr CLSID CLSID_WordAddin = MakeGuid("{5B1E7A32-8C2D-4F6E-A913-2D74C05B8E61}");

std::u16string libraryPath() {
    return ModulePathOf(reinterpret_cast<const void*>(&libraryPath));
}

} // namespace

extern "C" {

HRESULT DllRegisterServer() {
    RecordStandInCall("WordAddin", "Register");
    HRESULT hr = RegisterInprocServerClass({CLSID_WordAddin, u"Word add-in", WORD_ADDIN_PROGID},
                                           libraryPath());
    if (FAILED(hr))
        return hr;
    HKEY key = nullptr;
    const std::string path =
        std::string("Software\\Microsoft\\Office\\Word\\Addins\\") + WORD_ADDIN_PROGID_A;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return E_FAIL;
    RegCloseKey(key);
    return S_OK;
}

} // extern "C"
