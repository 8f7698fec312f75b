/*
 * Finds an engine description by reading the chosen full names from the preferences and asking a
 * locator for the engine they name. When no chosen entry fits the pair, the locator's first engine
 * for it is used. FindEngineInfoForPair skips the preferences and throws where the other look-ups
 * return a null description.
 */
#include "engine/enginelookup.h"

#include "engine/enginefullname.h"
#include "engine/translationenginelocatorptr.h"
#include "framework/commonpreffiles.h"
#include "framework/numberedstringlist.h"
#include "platform/com/hresultexception.h"

#include <algorithm>

namespace {

// Create has to succeed before the locator is queried; its exception passes through to the caller.
TranslationEngineLocatorPtr newLocator() {
    TranslationEngineLocatorPtr locator;
    locator.Create();
    return locator;
}

} // namespace

TranslationEngineInfoPtr FindEngineByFullName(const std::string& engine, const std::string& version,
                                              bool latest) {
    TranslationEngineLocatorPtr locator = newLocator();
    if (latest)
        return locator.GetEngineInfoByName(std::string_view(engine));
    for (const auto& info : locator.GetEngineInfosByName(std::string_view(engine)))
        if (info.GetVersionA() == version)
            return info;
    return {};
}

std::vector<std::string> LoadEngineList() {
    VrPrefsFile_TranslationEnginePrefs prefs;
    std::vector<std::string> list;
    ReadNumberedStringList(prefs, "EngineConfig_", list);
    return list;
}

TranslationEngineInfoPtr ResolveEngineForPair(std::string_view pair) {
    return ResolveEngineForPairIn(LoadEngineList(), pair);
}

TranslationEngineInfoPtr ResolveEngineForPairIn(const std::vector<std::string>& engineList,
                                                std::string_view pair) {
    for (const std::string& entry : engineList) {
        EngineFullName parts;
        // The first entry that parses and names the pair decides. If its version is not installed
        // the null description is returned, and neither later entries nor the locator's default
        // are tried.
        if (ParseEngineFullName(entry, parts) && parts.pair == pair)
            return FindEngineByFullName(parts.engine, parts.version, parts.latest);
    }
    TranslationEngineLocatorPtr locator = newLocator();
    auto engines = locator.GetEngineNamesForPair(pair, true);
    if (engines.empty())
        return {};
    return locator.GetEngineInfoByName(std::string_view(engines.front()));
}

TranslationEngineInfoPtr FindEngineInfoForPair(std::string_view pair) {
    TranslationEngineLocatorPtr locator = newLocator();
    auto pairs = locator.GetPairNamesA(true);
    if (pairs.empty())
        throw HResultException(E_NOINTERFACE);
    auto requested = std::find(pairs.begin(), pairs.end(), pair);
    // Refers to an element of `pairs`, which must stay alive and unchanged while `chosen` is used.
    const std::string& chosen = requested != pairs.end() ? *requested : pairs.front();
    auto engines = locator.GetEngineNamesForPair(std::string_view(chosen), true);
    if (engines.empty())
        throw HResultException(E_NOINTERFACE);
    return locator.GetEngineInfoByName(std::string_view(engines.front()));
}
