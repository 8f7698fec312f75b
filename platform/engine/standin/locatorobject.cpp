#include "platform/engine/standin/locatorobject.h"

#include "platform/engine/standin/catalog.h"
#include "platform/engine/standin/engineinfoobject.h"
#include "platform/engine/standin/outparameters.h"
#include "platform/engine/standin/profile.h"
#include "platform/engine/standin/variantarrays.h"

#include <algorithm>

namespace {

// Every pair is usable and none is a cross-engine pair, so both lists are the same.
std::vector<LanguagePair> installedPairs() {
    if (StandInProfile::Current().has(u"noPairs"))
        return {};
    return LanguagePairs();
}

template <class Member> HRESULT putLanguages(Member member, VARIANT* names) {
    std::vector<std::u16string> languages;
    for (const auto& pair : installedPairs())
        if (std::find(languages.begin(), languages.end(), pair.*member) == languages.end())
            languages.push_back(pair.*member);
    return PutBstrArray(languages, names);
}

} // namespace

HRESULT LocatorObject::QueryInterface(REFIID riid, void** object) {
    if (riid == IidOf<ITranslationEngineLocator> &&
        StandInProfile::Current().has(u"noLocatorInterface")) {
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    return StandInObject::QueryInterface(riid, object);
}

HRESULT LocatorObject::GetPairNames(LONG, VARIANT* names) {
    std::vector<std::u16string> pairs;
    for (const auto& pair : installedPairs())
        pairs.push_back(pair.name);
    return PutBstrArray(pairs, names);
}

HRESULT LocatorObject::GetSourceLanguageNames(LONG, VARIANT* names) {
    return putLanguages(&LanguagePair::sourceLanguage, names);
}

HRESULT LocatorObject::GetTargetLanguageNames(LONG, VARIANT* names) {
    return putLanguages(&LanguagePair::targetLanguage, names);
}

HRESULT LocatorObject::GetEngineNamesForPair(BSTR pair, LONG, VARIANT* names) {
    bool installed = !installedPairs().empty();
    return PutBstrArray(
        installed ? EngineNamesForPair(TextOf(pair)) : std::vector<std::u16string>{}, names);
}

HRESULT LocatorObject::GetEngineInfosByName(BSTR engine, VARIANT* infos) {
    std::vector<ComPtr<IDispatch>> descriptions;
    for (auto& version : EngineVersions(TextOf(engine)))
        descriptions.emplace_back(MakeComObject<EngineInfoObject>(std::move(version)));
    return PutDispatchArray(descriptions, infos);
}

HRESULT LocatorObject::GetEngineInfoByName(BSTR engine, IDispatch** info) {
    auto versions = EngineVersions(TextOf(engine));
    if (versions.empty())
        return E_INVALIDARG;
    return PutObject(MakeComObject<EngineInfoObject>(versions.front()), info);
}
