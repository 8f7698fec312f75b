#include "browser/toolbar/toolbartesting.h"

#include "browser/toolbar/toolbargroups.h"
#include "platform/com/activation.h"
#include "platform/com/classesroot.h"
#include "platform/com/classobjects.h"
#include "platform/com/combstr.h"

#include <dlfcn.h>

namespace {

// Hands out the one store, as its program does.
class StoreFactory : public ComObject<IClassFactory> {
public:
    explicit StoreFactory(IEInfoStore* store) : store_(store) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (HRESULT hr = BeginCreateInstance(outer, object); FAILED(hr))
            return hr;
        return store_->QueryInterface(riid, object);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    ComPtr<IEInfoStore> store_;
};

void writeValues(HKEY key, const RegistryValues& values) {
    for (const auto& [name, value] : values) {
        if (const DWORD* number = std::get_if<DWORD>(&value)) {
            RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(number),
                           sizeof *number);
        } else {
            const std::u16string& text = std::get<std::u16string>(value);
            RegSetValueExW(key, name.c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(text.c_str()),
                           DWORD((text.size() + 1) * sizeof(char16_t)));
        }
    }
}

HKEY createKey(HKEY root, const std::u16string& path) {
    HKEY key = nullptr;
    RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return key;
}

std::optional<DWORD> readNumber(HKEY root, const std::u16string& path, const char16_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD value = 0, size = sizeof value, type = 0;
    LONG read = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && type == REG_DWORD ? std::optional<DWORD>(value) : std::nullopt;
}

const std::u16string kRecords = u"Software\\Varnel\\Quorin\\ToolbarTest\\";

} // namespace

ScopedInProcessStore::ScopedInProcessStore() : store_(MakeComObject<IEInfoStore>()) {
    CoRegisterClassObject(CLSID_IEInfoServer, MakeComObject<StoreFactory>(store_.get())->unknown(),
                          CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
    ClassesRoot::WriteDefault(std::u16string(kIEInfoServerProgId) + u"\\CLSID",
                              GuidToString(CLSID_IEInfoServer));
}

ScopedInProcessStore::~ScopedInProcessStore() {
    CoRevokeClassObject(cookie_);
}

std::u16string ScopedInProcessStore::PairOf(LONG cookie) {
    ComBstr pair;
    store_->get_CurrentEnginePair(cookie, pair.put());
    return pair.str();
}

bool RegisterLibrary(const std::string& path) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    auto registerServer =
        reinterpret_cast<DllRegisterServerFunction>(dlsym(library, "DllRegisterServer"));
    return registerServer && SUCCEEDED(registerServer());
}

void WriteMachineKey(const std::u16string& path, const RegistryValues& values) {
    HKEY key = createKey(HKEY_LOCAL_MACHINE, path);
    writeValues(key, values);
    RegCloseKey(key);
}

void WriteToolbarGroup(const std::u16string& name, const RegistryValues& values,
                       const std::map<std::u16string, RegistryValues>& components) {
    const std::u16string group = kAddinComponentKey + u"\\" + name;
    WriteMachineKey(group, values);
    for (const auto& [progId, componentValues] : components)
        WriteMachineKey(group + u"\\" + progId, componentValues);
}

std::optional<DWORD> ToolbarState(const std::u16string& group, const char16_t* name) {
    return readNumber(HKEY_CURRENT_USER, kToolbarStateKey + u"\\" + group, name);
}

void SetToolbarState(const std::u16string& group, DWORD currentCommand) {
    HKEY key = createKey(HKEY_CURRENT_USER, kToolbarStateKey + u"\\" + group);
    writeValues(key, {{u"CurrentCommand", currentCommand}});
    RegCloseKey(key);
}

std::optional<DWORD> ComponentNumber(const std::u16string& progId, const char16_t* name) {
    return readNumber(HKEY_CURRENT_USER, kRecords + progId, name);
}

std::u16string ComponentText(const std::u16string& progId, const char16_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (kRecords + progId).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return {};
    WCHAR text[512] = {};
    DWORD size = sizeof text - 2, type = 0;
    RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return text;
}
