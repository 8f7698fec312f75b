#pragma once
// What the stand-in offers: language pairs, each with two engines (the
// first the default) in two versions (the newest first).

#include <string>
#include <string_view>
#include <vector>

struct EngineVersion {
    std::u16string pair;
    std::u16string sourceLanguage;
    std::u16string targetLanguage;
    std::u16string engine;
    std::u16string version;
    // The shipped system dictionary, "builtin://...".
    std::u16string systemDictionary;

    // "pair->engine::version": stable, unique, and an engine full name.
    std::u16string id() const;
    // Shared by the versions of one engine for one pair.
    std::u16string preferencesSignature() const;
};

struct LanguagePair {
    std::u16string name;
    std::u16string sourceLanguage;
    std::u16string targetLanguage;
    std::u16string dictionaryFile;
};

const std::vector<LanguagePair>& LanguagePairs();
// The engine names of a pair, the default first; empty for unknown pairs.
std::vector<std::u16string> EngineNamesForPair(std::u16string_view pair);
// Every version of an engine, newest first; empty for unknown names.
std::vector<EngineVersion> EngineVersions(std::u16string_view engine);

inline constexpr std::u16string_view kPreferencesProgId = u"QnStandIn.Preferences";
inline constexpr std::u16string_view kDictionaryBrowserProgId = u"QnDictBrowserLight.Application";
