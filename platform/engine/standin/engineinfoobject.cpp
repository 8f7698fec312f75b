/*
 * Answers questions about an engine from the EngineVersion the object holds, so the replies stay
 * the same for its lifetime, save where the profile blanks one. The profile is asked again at each
 * of those calls. CreateEngine passes the same version on to the engine it makes.
 */
#include "platform/engine/standin/engineinfoobject.h"

#include "platform/engine/standin/engineobject.h"
#include "platform/engine/standin/outparameters.h"
#include "platform/engine/standin/profile.h"

HRESULT EngineInfoObject::GetID(BSTR* id) {
    return PutText(version_.id(), id);
}

HRESULT EngineInfoObject::GetPreferencesSignature(BSTR* signature) {
    return PutText(version_.preferencesSignature(), signature);
}

HRESULT EngineInfoObject::GetVersion(BSTR* version) {
    return PutText(version_.version, version);
}

HRESULT EngineInfoObject::GetLanguagePairName(BSTR* pair) {
    return PutText(version_.pair, pair);
}

HRESULT EngineInfoObject::GetSourceLanguage(BSTR* language) {
    return PutText(version_.sourceLanguage, language);
}

HRESULT EngineInfoObject::GetTargetLanguage(BSTR* language) {
    return PutText(version_.targetLanguage, language);
}

HRESULT EngineInfoObject::GetPreferencesProgID(BSTR* progId) {
    bool none = StandInProfile::Current().has(u"noPreferencesProgID");
    return PutText(none ? u"" : kPreferencesProgId, progId);
}

HRESULT EngineInfoObject::GetDictionaryBrowserProgID(BSTR* progId) {
    bool none = StandInProfile::Current().has(u"noBrowserProgID");
    return PutText(none ? u"" : kDictionaryBrowserProgId, progId);
}

// Each call makes a new engine. Under noEngine, PutObject is given a null pointer instead, so a
// caller cannot count on getting an object.
HRESULT EngineInfoObject::CreateEngine(IDispatch** engine) {
    if (StandInProfile::Current().has(u"noEngine"))
        return PutObject(ComPtr<IDispatch>(), engine);
    return PutObject(MakeComObject<EngineObject>(version_), engine);
}
