/*
 * Builds the engine catalog from three small tables: language pairs, engine kinds and versions.
 * Engine names are never stored but composed from a pair and a kind, and a lookup by name composes
 * the same strings again and compares them. Adding a row to a table therefore extends every list
 * derived from it.
 */
#include "platform/engine/standin/catalog.h"

#include <array>

namespace {

// Order matters here and in the next table: results are listed in table order, so the first kind
// becomes the default engine and the first version the newest.
constexpr std::array<std::u16string_view, 2> engineKinds = {u"Standard", u"Compact"};
constexpr std::array<std::u16string_view, 2> versions = {u"3.0", u"2.0"};

// The pointer refers into the static table of LanguagePairs, so it stays valid after the call.
const LanguagePair* findPair(std::u16string_view name) {
    for (const auto& pair : LanguagePairs())
        if (pair.name == name)
            return &pair;
    return nullptr;
}

// English to Japanese with Standard gives "EnglishJapanese Standard".
std::u16string engineName(const LanguagePair& pair, std::u16string_view kind) {
    return pair.sourceLanguage + pair.targetLanguage + u" " + std::u16string(kind);
}

} // namespace

// For example "English to Japanese->EnglishJapanese Standard::3.0".
std::u16string EngineVersion::id() const {
    return pair + u"->" + engine + u"::" + version;
}

std::u16string EngineVersion::preferencesSignature() const {
    return u"StandIn/" + engine + u"/" + pair;
}

const std::vector<LanguagePair>& LanguagePairs() {
    static const std::vector<LanguagePair> pairs = {
        {u"English to Japanese", u"English", u"Japanese", u"EnglishJapanese.SD"},
        {u"Japanese to English", u"Japanese", u"English", u"JapaneseEnglish.SD"},
        {u"Chinese to Japanese", u"Chinese", u"Japanese", u"ChineseJapanese.SD"},
        {u"Japanese to Chinese", u"Japanese", u"Chinese", u"JapaneseChinese.SD"},
        {u"Korean to Arabic", u"Korean", u"Arabic", u"KoreanArabic.SD"},
    };
    return pairs;
}

std::vector<std::u16string> EngineNamesForPair(std::u16string_view name) {
    std::vector<std::u16string> names;
    if (const LanguagePair* pair = findPair(name))
        for (auto kind : engineKinds)
            names.push_back(engineName(*pair, kind));
    return names;
}

std::vector<EngineVersion> EngineVersions(std::u16string_view engine) {
    std::vector<EngineVersion> found;
    for (const auto& pair : LanguagePairs())
        for (auto kind : engineKinds)
            if (engineName(pair, kind) == engine)
                for (auto version : versions)
                    found.push_back({pair.name, pair.sourceLanguage, pair.targetLanguage,
                                     std::u16string(engine), std::u16string(version),
                                     u"builtin://" + pair.dictionaryFile});
    return found;
}
