#include "platform/engine/standin/standinclasses.h"

#include "platform/engine/standin/catalog.h"
#include "platform/engine/standin/dictionarybrowserobject.h"
#include "platform/engine/standin/engineoptionsobject.h"
#include "platform/engine/standin/locatorobject.h"
#include "platform/engine/standin/preferencesobject.h"
#include "platform/engine/translationenginelocator.h"

namespace {

template <class Object, class... Args> HRESULT create(REFIID iid, void** object, Args&&... args) {
    auto made = MakeComObject<Object>(std::forward<Args>(args)...);
    // The caller's reference comes from QueryInterface; the one in `made` goes on return, so an
    // object that lacks the interface is freed here.
    return made->QueryInterface(iid, object);
}

// The engine's objects may be called from any thread.
ServerClass freeThreaded(REFCLSID clsid, std::u16string description, std::u16string_view progId) {
    ServerClass serverClass{clsid, std::move(description), std::u16string(progId)};
    serverClass.threadingModel = u"Both";
    return serverClass;
}

} // namespace

const std::vector<ServerClass>& StandInServerClasses() {
    // Built once, on the first call, so the returned reference stays good for later callers.
    static const std::vector<ServerClass> classes = {
        freeThreaded(CLSID_TranslationEngineLocator, u"Stand-in translation engine locator", u""),
        freeThreaded(CLSID_StandInPreferences, u"Stand-in translation preferences",
                     kPreferencesProgId),
        freeThreaded(CLSID_StandInOptions, u"Stand-in translation engine options", u""),
        freeThreaded(CLSID_StandInDictionaryBrowser, u"Stand-in dictionary browser",
                     kDictionaryBrowserProgId),
    };
    return classes;
}

HRESULT CreateStandInObject(REFCLSID clsid, REFIID iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // An exception must not cross a COM call, so running out of memory becomes an HRESULT.
    try {
        if (clsid == CLSID_TranslationEngineLocator)
            return create<LocatorObject>(iid, object);
        if (clsid == CLSID_StandInPreferences)
            return create<PreferencesObject>(iid, object);
        if (clsid == CLSID_StandInOptions)
            return create<EngineOptionsObject>(iid, object, std::u16string());
        if (clsid == CLSID_StandInDictionaryBrowser)
            return create<DictionaryBrowserObject>(iid, object);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}
