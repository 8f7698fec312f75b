#include "platform/engine/standin/standinclasses.h"

#include "platform/engine/standin/catalog.h"
#include "platform/engine/standin/engineoptionsobject.h"
#include "platform/engine/standin/locatorobject.h"
#include "platform/engine/standin/preferencesobject.h"
#include "platform/engine/translationenginelocator.h"

namespace {

template <class Object, class... Args> HRESULT create(REFIID iid, void** object, Args&&... args) {
    auto made = MakeComObject<Object>(std::forward<Args>(args)...);
    return made->QueryInterface(iid, object);
}

} // namespace

HRESULT CreateStandInObject(REFCLSID clsid, REFIID iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid == CLSID_TranslationEngineLocator)
        return create<LocatorObject>(iid, object);
    if (clsid == CLSID_StandInPreferences)
        return create<PreferencesObject>(iid, object);
    if (clsid == CLSID_StandInOptions)
        return create<EngineOptionsObject>(iid, object, std::u16string());
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT StandInClassIdFromProgId(std::u16string_view progId, CLSID* clsid) {
    if (!clsid)
        return E_POINTER;
    if (progId != kPreferencesProgId)
        return CO_E_CLASSSTRING;
    *clsid = CLSID_StandInPreferences;
    return S_OK;
}
