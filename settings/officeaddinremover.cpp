/*
 * Loads an outside library, has it register its COM class and calls that class through IDispatch.
 * RegisterRemover() has to come before CallRemover(), which otherwise returns S_FALSE.
 * ReleaseRemover() undoes the registration and also runs from the destructor.
 */
#include "settings/officeaddinremover.h"

#include "platform/com/activation.h"
#include "platform/com/serverlibrary.h"
#include "platform/com/variant.h"
#include "platform/win/module.h"

#include <cstdlib>

namespace {

constexpr DISPID kRemoveAddin = 0x60030000;

} // namespace

OfficeAddinRemover::~OfficeAddinRemover() {
    ReleaseRemover();
}

std::string OfficeAddinRemover::LibraryPath() {
    if (const char* named = std::getenv("QN_OFFICE_ADDIN_REMOVER"); named && *named)
        return named;
    char program[4096];
    if (GetModuleFileNameA(nullptr, program, sizeof program) == 0)
        return "QnDelOfficeAddin.so";
    std::string folder(program);
    // The folder keeps its slash: "/opt/a/desk" gives "/opt/a/". Without a slash, npos + 1 wraps
    // to 0 and the bare library name remains.
    return folder.substr(0, folder.rfind('/') + 1) + "QnDelOfficeAddin.so";
}

void OfficeAddinRemover::RegisterRemover() {
    const ServerLibraryCall call = CallServerLibraryEntry(LibraryPath(), "DllRegisterServer");
    if (call.outcome == ServerLibraryCall::NotLoaded)
        return;
    // Set once the library has loaded, even if registering fails, so that ReleaseRemover() still
    // calls its unregister entry.
    registered_ = true;
    if (call.outcome != ServerLibraryCall::Called || FAILED(call.result))
        return;
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(u"QnDelOfficeAddin.DelOfficeAddinClass", &clsid)))
        return;
    ComPtr<IDispatch> remover;
    if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, remover.putVoid())))
        remover_ = std::move(remover);
}

HRESULT OfficeAddinRemover::CallRemover(LONG* waitTime, BSTR* addinProgId) {
    if (!remover_)
        return S_FALSE;
    VARIANT arguments[2]{};
    // The last argument comes first.
    arguments[0].vt = VT_BYREF | VT_BSTR;
    arguments[0].pbstrVal = addinProgId;
    arguments[1].vt = VT_BYREF | VT_I4;
    arguments[1].plVal = waitTime;
    DISPPARAMS params{arguments, nullptr, 2, 0};
    return remover_->Invoke(kRemoveAddin, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                            nullptr, nullptr, nullptr);
}

void OfficeAddinRemover::ReleaseRemover() {
    // The object is let go before its library is unregistered. registered_ is cleared so that a
    // second call, as from the destructor, does nothing.
    remover_ = nullptr;
    if (!registered_)
        return;
    registered_ = false;
    CallServerLibraryEntry(LibraryPath(), "DllUnregisterServer");
}
