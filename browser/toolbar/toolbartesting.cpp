/*
 * Sets up what a toolbar test runs against and reads back what it left behind. The constructor
 * puts one store object behind a class factory, so clients and the test see the same records.
 * Group definitions pass through WriteToolbarGroup and WriteMachineKey into HKLM, while toolbar
 * state and component records are read from HKCU. VeskIEToolbar loads its groups in its
 * constructor, so groups and state must be written before a toolbar is created.
 */
#include "browser/toolbar/toolbartesting.h"

#include "browser/toolbar/toolbargroups.h"
#include "platform/com/activation.h"
#include "platform/com/classesroot.h"
#include "platform/com/classobjects.h"
#include "platform/com/combstr.h"
#include "platform/com/functionclassfactory.h"
#include "platform/registry/scopedkey.h"

#include <dlfcn.h>

namespace {

// The variant holds either a number or text, so once get_if gives null the std::get for text
// cannot throw.
void writeValues(ScopedKey& key, const RegistryValues& values) {
    for (const auto& [name, value] : values) {
        if (const DWORD* number = std::get_if<DWORD>(&value))
            key.setNumber(name.c_str(), *number);
        else
            key.setText(name.c_str(), std::get<std::u16string>(value));
    }
}

// Ends in a backslash because the ProgID is appended directly.
const std::u16string kRecords = u"Software\\Varnel\\Quorin\\ToolbarTest\\";

} // namespace

ScopedInProcessStore::ScopedInProcessStore() : store_(MakeComObject<IEInfoStore>()) {
    // The one store for every client, as its program hands it out.
    ComPtr<IEInfoStore> store = store_;
    // The lambda holds its own reference, so the store lives at least as long as the factory does.
    CoRegisterClassObject(CLSID_IEInfoServer, MakeComObject<FunctionClassFactory>([store] {
                                                  return ComPtr<IUnknown>(store->unknown());
                                              })->unknown(),
                          CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
    // Clients that start from the ProgID find the class id here.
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
    // RTLD_NOW makes an unresolved symbol fail here rather than at a later call, and RTLD_LOCAL
    // keeps this library's symbols from resolving references in libraries loaded later.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    auto registerServer =
        reinterpret_cast<DllRegisterServerFunction>(dlsym(library, "DllRegisterServer"));
    // A library without the entry point gives null and so false.
    return registerServer && SUCCEEDED(registerServer());
}

void WriteMachineKey(const std::u16string& path, const RegistryValues& values) {
    ScopedKey key;
    key.Create(HKEY_LOCAL_MACHINE, path);
    writeValues(key, values);
}

void WriteToolbarGroup(const std::u16string& name, const RegistryValues& values,
                       const std::map<std::u16string, RegistryValues>& components) {
    const std::u16string group = kAddinComponentKey + u"\\" + name;
    WriteMachineKey(group, values);
    // Component keys nest in the group's key: group G with component P.C becomes G\P.C.
    for (const auto& [progId, componentValues] : components)
        WriteMachineKey(group + u"\\" + progId, componentValues);
}

const std::u16string kTestPageGroup = u"{F1D53742-2FCC-42e4-B645-045BD1C24EEE}";

void WriteTestPageGroup() {
    WriteToolbarGroup(
        kTestPageGroup,
        {{u"", u"ページ翻訳"}, {u"Order", DWORD(20)}, {u"DefaultShowText", DWORD(1)}},
        {{u"QnToolbarTest.Command1",
          {{u"", u"訳文のみ"}, {u"ImageIndex", DWORD(7)}, {u"Order", DWORD(10)}}},
         {u"QnToolbarTest.Command2",
          {{u"", u"上下対訳"}, {u"ImageIndex", DWORD(8)}, {u"Order", DWORD(20)}}},
         {u"QnToolbarTest.Command3",
          {{u"", u"ヘッダ・リンクタグのみ"}, {u"ImageIndex", DWORD(7)}, {u"Order", DWORD(30)}}}});
}

// A missing key gives nullopt. The toolbar saves its state after a handled arrow press and on
// destruction, so look after one of those.
std::optional<DWORD> ToolbarState(const std::u16string& group, const char16_t* name) {
    ScopedKey key;
    return key.Open(HKEY_CURRENT_USER, kToolbarStateKey + u"\\" + group) ? key.number(name)
                                                                         : std::nullopt;
}

void SetToolbarState(const std::u16string& group, DWORD currentCommand) {
    ScopedKey key;
    key.Create(HKEY_CURRENT_USER, kToolbarStateKey + u"\\" + group);
    key.setNumber(u"CurrentCommand", currentCommand);
}

std::optional<DWORD> ComponentNumber(const std::u16string& progId, const char16_t* name) {
    ScopedKey key;
    return key.Open(HKEY_CURRENT_USER, kRecords + progId) ? key.number(name) : std::nullopt;
}

// A missing key, a missing value and an empty text all come back as the empty string.
std::u16string ComponentText(const std::u16string& progId, const char16_t* name) {
    ScopedKey key;
    return key.Open(HKEY_CURRENT_USER, kRecords + progId) ? key.text(name).value_or(u"") : u"";
}
