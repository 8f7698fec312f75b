// QnPageCommands: the page commands as an in-process server library, with
// the registration that puts the translating commands into the browser
// toolbar's component groups.

#include "browser/commands/contextmenupage.h"
#include "browser/commands/iebasiccommand.h"
#include "browser/commands/optionscommandtarget.h"
#include "framework/uilanguage.h"
#include "framework/uilanguagepreference.h"
#include "platform/browser/menuext.h"
#include "platform/com/classfactory.h"
#include "platform/com/classregistration.h"
#include "platform/com/inprocserver.h"
#include "platform/com/libraryobjects.h"
#include "platform/registry/scopedkey.h"
#include "webproxy/server/privateurl.h"

namespace {

// An empty tag type that gives this library its own instantiation of LibraryCounts.
struct Library {};
using Counts = LibraryCounts<Library>;
// Command objects and their class factories both take Counts, the type DllCanUnloadNow asks.
template <class Object> using Counted = LibraryObject<Object, Counts>;

constexpr const char16_t* kAddinComponents = u"SOFTWARE\\Varnel\\Quorin\\IEAddinComponent";

// The reference is bound to a namespace constant from pagecommandclasses.h, which lives as long as
// the library.
struct ToolbarEntry {
    const PageCommandClass& commandClass;
    const char16_t* caption;
    DWORD order;
    DWORD imageIndex;
};

// Only the three translating commands are in the group; the untranslated page and the options are
// registered as classes but have no entry here. Images 12, 22 and 32 are the plain pictures of the
// first three forms, as the icon program numbers them: (form + 1) * 10 + 2.
const ToolbarEntry kToolbarEntries[] = {
    {kTranslatePageClass, u"訳文のみ", 10, 12},
    {kBothLanguagesPageClass, u"上下対訳", 20, 22},
    {kHeadingsAndAnchorsPageClass, u"ヘッダ・リンクタグのみ", 30, 32},
};

std::u16string groupKey() {
    return std::u16string(kAddinComponents) + u"\\" + kPageCommandGroupKey;
}

ServerClass serverClassOf(const PageCommandClass& commandClass) {
    ServerClass serverClass{commandClass.clsid, commandClass.description, commandClass.progId,
                            LIBID_IREzurelationExtensionLib};
    // With "both", objects can be created directly in single-threaded and multithreaded
    // apartments.
    serverClass.threadingModel = u"both";
    return serverClass;
}

bool registerToolbarGroup() {
    // Clears the group of an earlier registration, so that no component that has left the table
    // stays behind. The result is ignored, since on a first registration there is nothing to
    // delete.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, groupKey().c_str());
    ScopedKey group;
    if (!group.Create(HKEY_LOCAL_MACHINE, groupKey()) || !group.setText(u"", u"ページ翻訳") ||
        !group.setNumber(u"DefaultShowText", 1) || !group.setNumber(u"Order", 20))
        return false;
    for (const ToolbarEntry& entry : kToolbarEntries) {
        ScopedKey component;
        // Each component's key is named by its ProgID. A failure stops here and leaves the keys
        // already written, which the next registration deletes first.
        if (!component.Create(HKEY_LOCAL_MACHINE, groupKey() + u"\\" + entry.commandClass.progId) ||
            !component.setText(u"", entry.caption) || !component.setNumber(u"Order", entry.order) ||
            !component.setNumber(u"ImageIndex", entry.imageIndex))
            return false;
    }
    return true;
}

// The user's context menu entries (for the user who registers).
bool registerContextMenu(const std::u16string& path) {
    for (const ContextMenuEntry& entry : ContextMenuEntries()) {
        ScopedKey key;
        if (!key.Create(HKEY_CURRENT_USER, std::u16string(kMenuExtKey) + u"\\" + entry.text) ||
            !key.setText(u"", u"res://" + path + u"/" + IntToWString(int(entry.page))))
            return false;
    }
    return true;
}

// Deletes entry by entry, because the menu key is shared with the entries of other programs.
void unregisterContextMenu() {
    for (const ContextMenuEntry& entry : ContextMenuEntries())
        RegDeleteTreeW(HKEY_CURRENT_USER,
                       (std::u16string(kMenuExtKey) + u"\\" + entry.text).c_str());
}

// The library's first use settles the UI language from the shared
// preferences, as every module of the suite does when it starts.
void settleUILanguage() {
    // A local static is initialized once even when several threads arrive together, so later calls
    // leave the language as it is.
    static const bool settled = [] {
        SetUILanguage(UILanguageFromPreferences(GetUILanguage()));
        return true;
    }();
    (void)settled;
}

// The factory is held only by a temporary. A successful QueryInterface gives the caller a
// reference of his own; after a failed one the factory goes away at the end of the statement.
template <class Object> HRESULT classObject(REFIID riid, void** object) {
    return MakeComObject<ClassFactory<Counted<Object>, Counts>>()->QueryInterface(riid, object);
}

} // namespace

extern "C" {

// Each class in kPageCommandClasses needs a branch here: registration runs through that table, and
// a class without a branch would be registered but answer CLASS_E_CLASSNOTAVAILABLE.
HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    settleUILanguage();
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid == kTranslatePageClass.clsid)
        return classObject<TranslatePageCommandTarget>(riid, object);
    if (clsid == kBothLanguagesPageClass.clsid)
        return classObject<TranslateShowBothModePageCommandTarget>(riid, object);
    if (clsid == kHeadingsAndAnchorsPageClass.clsid)
        return classObject<TranslateHAndAModePageCommandTarget>(riid, object);
    if (clsid == kUntranslatedPageClass.clsid)
        return classObject<NoTranslatePageCommandTarget>(riid, object);
    if (clsid == kOptionsClass.clsid)
        return classObject<OptionsCommandTarget>(riid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

// This can be the first call into the library, with no class object made before it, so it settles
// the language itself.
HRESULT QnRunMenuPage(LONG page, IDispatch* menuArguments) {
    settleUILanguage();
    return RunContextMenuPage(page, menuArguments);
}

HRESULT DllCanUnloadNow() {
    return Counts::CanUnloadNow();
}

HRESULT DllRegisterServer() {
    settleUILanguage();
    // The address of a function in this library identifies the module whose path is to be
    // registered, whichever program loaded it.
    const std::u16string path = ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
    if (path.empty())
        return SELFREG_E_CLASS;
    for (const PageCommandClass& commandClass : kPageCommandClasses) {
        // Removes the old entries first, so that nothing from an earlier registration mixes with
        // the new one.
        UnregisterServerClass(serverClassOf(commandClass));
        if (HRESULT hr = RegisterInprocServerClass(serverClassOf(commandClass), path); FAILED(hr))
            return hr;
    }
    if (HRESULT hr = RegisterTypeLibrary(LIBID_IREzurelationExtensionLib, 1, 0,
                                         u"IREZURELATIONEXTENSIONLib", path);
        FAILED(hr))
        return hr;
    // The context menu is written only when the toolbar group succeeded; either failure gives
    // SELFREG_E_CLASS and undoes nothing.
    return registerToolbarGroup() && registerContextMenu(path) ? S_OK : SELFREG_E_CLASS;
}

// No step's result is looked at, so a missing or partial registration does not keep the remaining
// parts from being removed.
HRESULT DllUnregisterServer() {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, groupKey().c_str());
    unregisterContextMenu();
    for (const PageCommandClass& commandClass : kPageCommandClasses)
        UnregisterServerClass(serverClassOf(commandClass));
    UnregisterTypeLibrary(LIBID_IREzurelationExtensionLib, 1, 0);
    return S_OK;
}
}
