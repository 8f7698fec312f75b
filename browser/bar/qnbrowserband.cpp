// QnBrowserBand: the translation bars (horizontal and vertical) and their
// toolbar buttons as an in-process server library, with the registration
// that puts the buttons into the browser toolbar's component groups.

#include "browser/bar/toolbuttons.h"
#include "browser/bar/translationband.h"
#include "platform/com/classesroot.h"
#include "platform/com/classfactory.h"
#include "platform/com/classregistration.h"
#include "platform/com/inprocserver.h"
#include "platform/com/libraryobjects.h"
#include "platform/registry/scopedkey.h"

namespace {

// An empty tag type: LibraryCounts is instantiated with it, so its counts belong to this library
// alone. The factories and the objects they make take the same Counts, and DllCanUnloadNow answers
// from it.
struct Library {};
using Counts = LibraryCounts<Library>;

inline constexpr GUID LIBID_VESKIEBARLib = MakeGuid("{3A676D8C-8C5C-4BF3-9632-FA050A5CF019}");
constexpr const char16_t* kAddinComponents = u"SOFTWARE\\Varnel\\Quorin\\IEAddinComponent";
// Shared with the quick translation window's entry: it stays at unregistration.
constexpr const char16_t* kSelectionGroup = u"{F1D53743-2FCC-42e4-B645-045BD1C24EEE}";
constexpr const char16_t* kHelpGroup = u"{F1D53746-2FCC-42e4-B645-045BD1C24EEE}";

// The class factory is given only a type and no constructor argument. Each kind therefore has a
// small class whose default constructor binds it, and the classes differ in nothing else.
class TranslationHBand : public TranslationBand {
public:
    TranslationHBand() : TranslationBand(kHorizontalBand) {}
};
class TranslationVBand : public TranslationBand {
public:
    TranslationVBand() : TranslationBand(kVerticalBand) {}
};
class TranslationHToolButton : public ToolButton {
public:
    TranslationHToolButton() : ToolButton(kHorizontalBarButton) {}
};
class TranslationVToolButton : public ToolButton {
public:
    TranslationVToolButton() : ToolButton(kVerticalBarButton) {}
};
class HelpToolButton : public ToolButton {
public:
    HelpToolButton() : ToolButton(kHelpButton) {}
};

// The temporary pointer from MakeComObject owns the factory only until the end of the statement.
// If QueryInterface succeeds, the caller's reference keeps the factory; if it fails, the factory
// goes with the temporary and the error is returned.
template <class Object> HRESULT classObject(REFIID riid, void** object) {
    return MakeComObject<ClassFactory<LibraryObject<Object, Counts>, Counts>>()->QueryInterface(
        riid, object);
}

ServerClass serverClassOf(const CLSID& clsid, const char16_t* description, const char16_t* progId) {
    return ServerClass{clsid, description, progId, LIBID_VESKIEBARLib};
}

// The browser lists the bars by the categories they implement.
std::u16string categoryKey(const BandKind& band) {
    // The kind is recognised by address, not by content. Callers must pass kHorizontalBand itself,
    // because a copy of it would get the other category.
    return u"CLSID\\" + GuidToString(band.clsid) + u"\\Implemented Categories\\" +
           (&band == &kHorizontalBand ? u"{00021494-0000-0000-C000-000000000046}"
                                      : u"{00021493-0000-0000-C000-000000000046}");
}

// The button is held by reference, so the table never reads a kind while it is being set up. The
// kinds are defined in another source file, whose initialisation order relative to this one is not
// fixed.
struct ButtonEntry {
    const char16_t* group;
    const ToolButtonKind& button;
    const char16_t* caption;
    DWORD imageIndex;
};

const ButtonEntry kButtonEntries[] = {
    {kSelectionGroup, kHorizontalBarButton, u"翻訳（横）バー", 201},
    {kSelectionGroup, kVerticalBarButton, u"翻訳（縦）バー", 208},
    {kHelpGroup, kHelpButton, u"", 211},
};

// Registration and unregistration both build the path here, so what one creates the other finds.
// The key is the component root, then the group's GUID, then the button's ProgID.
std::u16string componentKey(const ButtonEntry& entry) {
    return std::u16string(kAddinComponents) + u"\\" + entry.group + u"\\" + entry.button.progId;
}

// Writes the two group keys first, then one component key for each button beneath its group. The
// first failing write ends the work with false, and keys written before it stay.
bool registerToolbarEntries() {
    ScopedKey selection, help;
    if (!selection.Create(HKEY_LOCAL_MACHINE,
                          std::u16string(kAddinComponents) + u"\\" + kSelectionGroup) ||
        !selection.setText(u"", u"選択文翻訳") || !selection.setNumber(u"Order", 30) ||
        !selection.setNumber(u"DefaultShowText", 1) ||
        !help.Create(HKEY_LOCAL_MACHINE, std::u16string(kAddinComponents) + u"\\" + kHelpGroup) ||
        !help.setText(u"", u"ヘルプ") || !help.setNumber(u"Order", 50) ||
        !help.setNumber(u"IgnoreEngine", 1))
        return false;
    for (const ButtonEntry& entry : kButtonEntries) {
        ScopedKey component;
        if (!component.Create(HKEY_LOCAL_MACHINE, componentKey(entry)) ||
            !component.setText(u"", entry.caption) ||
            !component.setNumber(u"ImageIndex", entry.imageIndex))
            return false;
    }
    return true;
}

} // namespace

extern "C" {

// The result is nulled before the class is looked up, so an unknown CLSID leaves the caller with a
// null pointer beside the error.
HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid == kHorizontalBand.clsid)
        return classObject<TranslationHBand>(riid, object);
    if (clsid == kVerticalBand.clsid)
        return classObject<TranslationVBand>(riid, object);
    if (clsid == kHorizontalBarButton.clsid)
        return classObject<TranslationHToolButton>(riid, object);
    if (clsid == kVerticalBarButton.clsid)
        return classObject<TranslationVToolButton>(riid, object);
    if (clsid == kHelpButton.clsid)
        return classObject<HelpToolButton>(riid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT DllCanUnloadNow() {
    return Counts::CanUnloadNow();
}

HRESULT DllRegisterServer() {
    // The path is looked up from the address of a function in this library, so it names this
    // module and not the program that loaded it.
    const std::u16string path = ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
    if (path.empty())
        return SELFREG_E_CLASS;
    for (const BandKind* band : {&kHorizontalBand, &kVerticalBand}) {
        const ServerClass serverClass = serverClassOf(band->clsid, band->description, band->progId);
        // Any earlier registration is removed first, so the class is written afresh when the
        // library is registered again or from another place. The category key lies below the
        // class's CLSID key and so is created last.
        UnregisterServerClass(serverClass);
        if (HRESULT hr = RegisterInprocServerClass(serverClass, path); FAILED(hr))
            return hr;
        if (ClassesRoot::CreateKey(categoryKey(*band)) != ERROR_SUCCESS)
            return SELFREG_E_CLASS;
    }
    for (const ButtonEntry& entry : kButtonEntries) {
        const ServerClass serverClass =
            serverClassOf(entry.button.clsid, entry.button.description, entry.button.progId);
        UnregisterServerClass(serverClass);
        if (HRESULT hr = RegisterInprocServerClass(serverClass, path); FAILED(hr))
            return hr;
    }
    if (HRESULT hr = RegisterTypeLibrary(LIBID_VESKIEBARLib, 1, 0, u"VESKIEBARLib", path);
        FAILED(hr))
        return hr;
    return registerToolbarEntries() ? S_OK : SELFREG_E_CLASS;
}

// No result is checked here: an entry that is already gone does not keep the later ones from being
// removed, and the call reports success. Button entries are deleted one by one because the
// selection group's own key has to remain.
HRESULT DllUnregisterServer() {
    for (const ButtonEntry& entry : kButtonEntries) {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, componentKey(entry).c_str());
        UnregisterServerClass(
            serverClassOf(entry.button.clsid, entry.button.description, entry.button.progId));
    }
    RegDeleteTreeW(HKEY_LOCAL_MACHINE,
                   (std::u16string(kAddinComponents) + u"\\" + kHelpGroup).c_str());
    for (const BandKind* band : {&kHorizontalBand, &kVerticalBand})
        UnregisterServerClass(serverClassOf(band->clsid, band->description, band->progId));
    UnregisterTypeLibrary(LIBID_VESKIEBARLib, 1, 0);
    return S_OK;
}
}
