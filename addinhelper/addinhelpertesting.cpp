#include "addinhelper/addinhelpertesting.h"

#include "platform/com/activation.h"
#include "platform/com/classesroot.h"
#include "platform/com/classobjects.h"
#include "platform/com/functionclassfactory.h"

#include <dlfcn.h>

#include <stdexcept>

namespace {

// Looks the entry up through the library's own handle, because both libraries export the same
// names. A missing library, a missing export and a failing registration end in the same exception.
void* registered(const char* path) {
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    auto entry =
        library ? reinterpret_cast<DllRegisterServerFunction>(dlsym(library, "DllRegisterServer"))
                : nullptr;
    if (!entry || FAILED(entry()))
        throw std::runtime_error(std::string("cannot register ") + path);
    return library;
}

void unregister(void* library) {
    if (auto entry =
            reinterpret_cast<DllRegisterServerFunction>(dlsym(library, "DllUnregisterServer")))
        entry();
    dlclose(library);
}

// Keeps a null BSTR apart from an empty one: null gives nullopt, an empty BSTR gives an empty
// string. SysStringLen also keeps characters after an embedded NUL.
std::optional<std::u16string> argument(BSTR text) {
    if (!text)
        return std::nullopt;
    return std::u16string(text, SysStringLen(text));
}

class RecordingApplet : public ComObject<DispatchOf<IDravoAppletInterface>> {
public:
    explicit RecordingApplet(std::shared_ptr<std::vector<RecordedAppletCall>> calls)
        : calls_(std::move(calls)) {}
    HRESULT Command(LONG command, BSTR text, BSTR pair) override {
        calls_->push_back({u"Command", command, argument(text), argument(pair)});
        return S_OK;
    }
    HRESULT GetHwnd(LONG* window) override {
        // Recorded before the pointer check, so a call that fails with E_POINTER shows up in the
        // list too.
        calls_->push_back({u"GetHwnd"});
        if (!window)
            return E_POINTER;
        *window = 0;
        return S_OK;
    }
    HRESULT Quit(LONG* result) override {
        calls_->push_back({u"Quit"});
        if (result)
            *result = 0;
        return S_OK;
    }

private:
    std::shared_ptr<std::vector<RecordedAppletCall>> calls_;
};

} // namespace

ScopedAddinServers::ScopedAddinServers()
    : assist_(registered(QNASSIST_LIBRARY)), aid_(registered(HD1ADDINAID_LIBRARY)) {}

ScopedAddinServers::~ScopedAddinServers() {
    unregister(aid_);
    unregister(assist_);
}

HRESULT ScopedAddinServers::CanUnloadNow(bool assist) const {
    auto entry = reinterpret_cast<DllCanUnloadNowFunction>(
        dlsym(assist ? assist_ : aid_, "DllCanUnloadNow"));
    return entry ? entry() : E_FAIL;
}

ComPtr<IUnknown> CreateUnknownByProgId(const char16_t* progId) {
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(progId, &clsid)))
        return nullptr;
    ComPtr<IUnknown> object;
    CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, object.putVoid());
    return object;
}

ScopedAppletStandIn::ScopedAppletStandIn(const std::u16string& progId)
    : progId_(progId), calls_(std::make_shared<std::vector<RecordedAppletCall>>()) {
    CLSID clsid{};
    CoCreateGuid(&clsid);
    // Clears a left-over key tree first, so that only the new class id is found under the ProgID.
    ClassesRoot::DeleteTree(progId_);
    ClassesRoot::WriteDefault(progId_ + u"\\CLSID", GuidToString(clsid));
    auto calls = calls_;
    ComPtr<IClassFactory> factory = MakeComObject<FunctionClassFactory>(
        [calls] { return ComPtr<IUnknown>(MakeComObject<RecordingApplet>(calls)->unknown()); });
    CoRegisterClassObject(clsid, factory.get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
}

ScopedAppletStandIn::~ScopedAppletStandIn() {
    CoRevokeClassObject(cookie_);
    ClassesRoot::DeleteTree(progId_);
}

const std::vector<RecordedAppletCall>& ScopedAppletStandIn::Calls() const {
    return *calls_;
}
