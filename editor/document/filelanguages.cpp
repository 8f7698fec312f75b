#include "editor/document/filelanguages.h"

#include "engine/translationenginelocatorptr.h"
#include "framework/displaynames.h"
#include "framework/localizedtext.h"

#include <algorithm>

namespace {

constexpr std::string_view kJoin = " to ";

// The engine's usable pairs; none when no engine can be found.
std::vector<std::string> installedPairs() {
    try {
        TranslationEngineLocatorPtr locator;
        locator.Create();
        return locator.GetPairNamesA(true);
    } catch (...) {
        return {};
    }
}

std::string sourceOf(const std::string& pair) {
    const size_t join = pair.find(kJoin);
    return join == std::string::npos ? std::string() : pair.substr(0, join);
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

std::vector<std::string> FileLanguages() {
    std::vector<std::string> languages = {"Japanese", "Chinese"};
    for (const std::string& pair : installedPairs()) {
        const std::string source = sourceOf(pair);
        if (!source.empty() && !contains(languages, source))
            languages.push_back(source);
    }
    return languages;
}

std::string FileLanguageDisplayName(const std::string& language) {
    if (language == "Chinese")
        return ByUILanguage("Simplified Chinese", "中国語（簡体字）");
    return LanguageDisplayName(language);
}

std::string PairForFileLanguage(const std::string& language) {
    const std::vector<std::string> pairs = installedPairs();
    std::string usual;
    if (language == "Japanese")
        usual = "Japanese to Chinese";
    else if (language == "Chinese")
        usual = "Chinese to Japanese";
    if (!usual.empty() && contains(pairs, usual))
        return usual;
    const std::string intoJapanese = language + std::string(kJoin) + "Japanese";
    if (contains(pairs, intoJapanese))
        return intoJapanese;
    for (const std::string& pair : pairs) {
        if (sourceOf(pair) == language)
            return pair;
    }
    return usual.empty() ? intoJapanese : usual;
}
