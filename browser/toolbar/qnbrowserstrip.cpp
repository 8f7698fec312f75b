// QnBrowserStrip: the browser toolbar and the engine picker as an
// in-process server library, with the registration that makes the browser
// offer the toolbar and puts the picker into the toolbar's and the
// operation panel's component lists.

#include "browser/toolbar/enginepicker.h"
#include "browser/toolbar/toolbarclasses.h"
#include "browser/toolbar/toolbargroups.h"
#include "browser/toolbar/veskietoolbar.h"
#include "platform/com/classesroot.h"
#include "platform/com/classfactory.h"
#include "platform/com/classregistration.h"
#include "platform/com/inprocserver.h"
#include "platform/registry/scopedkey.h"

#include <atomic>

namespace {

// Counts the toolbar and picker objects alive; atomic because COM may create and release them on
// different threads. DllCanUnloadNow reads it together with serverLocks.
std::atomic<long> liveObjects{0};
std::atomic<long> serverLocks{0};

// Passed to ClassFactory as a template argument, so the factory template can work on this
// library's counter without naming it. Each Lock needs its Unlock, or the library is held in
// memory for good.
struct LibraryLocks {
    static void Lock() { ++serverLocks; }
    static void Unlock() { --serverLocks; }
};

// An object of the library, counted while it lives.
template <class Object> class LibraryObject : public Object {
public:
    LibraryObject() { ++liveObjects; }
    // The override compiles only if Object has a virtual destructor, which also ensures that
    // deleting through a base pointer lowers the count.
    ~LibraryObject() override { --liveObjects; }
};

constexpr const char16_t* kBrowserToolbarsKey = u"Software\\Microsoft\\Internet Explorer\\Toolbar";
constexpr const char16_t* kToolbarDisplayName = u"Varnel Translation Toolbar";
// One string in two roles: the ProgID the class is registered under and the name of its subkey in
// the toolbar's group. The toolbar takes that subkey's name as a ProgID to find the module and
// create the object, so the two must stay equal.
constexpr const char16_t* kPickerProgId = u"QnBrowserStrip.EnginePicker";
constexpr const char16_t* kPickerComponentKey =
    u"Software\\Varnel\\Quorin\\Component\\QnBrowserStrip.EnginePicker";
constexpr const char16_t* kPickerText = u"翻訳方向の選択";

ServerClass toolbarClass() {
    return {CLSID_VeskIEToolbar, u"Quorin IEToolbar Class", u"QnBrowserStrip.VeskIEToolbar",
            LIBID_VeskIEAddinLib};
}

ServerClass pickerClass() {
    return {CLSID_EnginePicker, u"Quorin EnginePicker Class", kPickerProgId, LIBID_VeskIEAddinLib};
}

// Passes the address of a function inside this library, so the path found is the library's own and
// not that of the process that loaded it.
std::u16string libraryPath() {
    return ModulePathOf(reinterpret_cast<const void*>(&libraryPath));
}

std::u16string pickerGroupKey() {
    return kAddinComponentKey + u"\\" + kEnginePickerGroupKey;
}

// The picker in the operation panel's components and the toolbar's groups,
// each replaced whole.
bool registerPickerComponent() {
    // Both trees are deleted first so that values or subkeys left by an earlier registration
    // cannot survive beside the new ones. The results are ignored because on a first registration
    // there is nothing to delete.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPickerComponentKey);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, pickerGroupKey().c_str());
    ScopedKey info, group, component;
    // The chain stops at the first failed write and yields false, and the keys must be created
    // before values are set in them. ImageIndex 501 with ImageCount 100 makes the toolbar load
    // icon resources 501 to 600. As the picker is its group's only component, those images are
    // also the values its CurrentCommand can take, 0 to 99 when all load.
    return info.Create(HKEY_LOCAL_MACHINE, std::u16string(kPickerComponentKey) + u"\\Info0") &&
           group.Create(HKEY_LOCAL_MACHINE, pickerGroupKey()) &&
           component.Create(HKEY_LOCAL_MACHINE, pickerGroupKey() + u"\\" + kPickerProgId) &&
           info.setNumber(u"GroupID", 10) && info.setNumber(u"IconNo", 501) &&
           info.setNumber(u"IconCount", 100) && info.setNumber(u"Order", 10) &&
           info.setNumber(u"Sniffer", 0) && info.setNumber(u"Option", 0) &&
           info.setText(u"Text", kPickerText) && info.setText(u"ShortText", kPickerText) &&
           info.setText(u"LongText", u"翻訳方向の選択を行います。") &&
           info.setNumber(u"CantHidden", 1) && group.setText(u"", kPickerText) &&
           group.setNumber(u"Order", 10) && group.setNumber(u"IgnoreEngine", 1) &&
           component.setText(u"", u"") && component.setNumber(u"ImageCount", 100) &&
           component.setNumber(u"ImageIndex", 501);
}

} // namespace

extern "C" {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Each class gets its own factory, and the caller's riid is answered by that factory, not by
    // the toolbar or picker object. The object pointer was cleared above, so an unknown class
    // leaves null behind.
    if (clsid == CLSID_VeskIEToolbar)
        return MakeComObject<ClassFactory<LibraryObject<VeskIEToolbar>, LibraryLocks>>()
            ->QueryInterface(riid, object);
    if (clsid == CLSID_EnginePicker)
        return MakeComObject<ClassFactory<LibraryObject<EnginePicker>, LibraryLocks>>()
            ->QueryInterface(riid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT DllCanUnloadNow() {
    // COM may unload the library only on S_OK, so a single living object or a single server lock
    // is enough to keep it loaded.
    return liveObjects == 0 && serverLocks == 0 ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer() {
    const std::u16string path = libraryPath();
    if (path.empty())
        return SELFREG_E_CLASS;
    // The classes go first, and the first failure ends the registration with its own code; entries
    // already written stay.
    for (const ServerClass& serverClass : {toolbarClass(), pickerClass()})
        if (HRESULT hr = RegisterInprocServerClass(serverClass, path); FAILED(hr))
            return hr;
    // Comes after the class registration so that this text is what remains as the default value of
    // the toolbar's class key, the name the browser shows for the toolbar.
    if (ClassesRoot::WriteDefault(ClassKeyName(CLSID_VeskIEToolbar), kToolbarDisplayName) !=
        ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    if (HRESULT hr = RegisterTypeLibrary(LIBID_VeskIEAddinLib, 1, 0, u"VESKIEADDINLib", path);
        FAILED(hr))
        return hr;
    ScopedKey toolbars;
    // The browser finds toolbars by value names under this key, each the text of a CLSID, so the
    // GUID is the name here and not the data.
    if (!toolbars.Create(HKEY_LOCAL_MACHINE, kBrowserToolbarsKey) ||
        !toolbars.setText(GuidToString(CLSID_VeskIEToolbar).c_str(), u"Quorin") ||
        !registerPickerComponent())
        return SELFREG_E_CLASS;
    return S_OK;
}

HRESULT DllUnregisterServer() {
    ScopedKey toolbars;
    // Opened, not created, so unregistering does not leave a new key behind. Only this toolbar's
    // value is deleted, as other toolbars share the key.
    if (toolbars.Open(HKEY_LOCAL_MACHINE, kBrowserToolbarsKey, KEY_ALL_ACCESS))
        RegDeleteValueW(toolbars.get(), GuidToString(CLSID_VeskIEToolbar).c_str());
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPickerComponentKey);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, pickerGroupKey().c_str());
    // Results are not looked at from here on: a part that is already gone does not stop the rest
    // from being removed, and the call reports S_OK.
    UnregisterServerClass(toolbarClass());
    UnregisterServerClass(pickerClass());
    UnregisterTypeLibrary(LIBID_VeskIEAddinLib, 1, 0);
    return S_OK;
}
}
