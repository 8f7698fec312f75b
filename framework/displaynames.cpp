/*
 * Turns internal English names into the text shown to the user. Language names are matched against
 * one fixed table, and whatever is not found there falls back to the name passed in. Japanese
 * results are put together in UTF-8 and converted to the ANSI code page on return.
 */
#include "framework/displaynames.h"

#include "framework/localizedtext.h"
#include "framework/uilanguage.h"

#include <string_view>

namespace {

struct PairLanguage {
    std::string_view english;
    std::string_view japanese;
};

constexpr PairLanguage kPairLanguages[] = {
    {"Chinese", "中国語"},     {"English", "英語"},
    {"French", "フランス語"},  {"German", "ドイツ語"},
    {"Italian", "イタリア語"}, {"Japanese", "日本語"},
    {"Korean", "韓国語"},      {"Portuguese", "ポルトガル語"},
    {"Spanish", "スペイン語"},
};

// The result points into the table, so two lookups of one language give the same pointer.
const PairLanguage* findLanguage(std::string_view name) {
    for (const PairLanguage& language : kPairLanguages) {
        if (language.english == name)
            return &language;
    }
    return nullptr;
}

constexpr std::string_view kApplets[] = {"User Dictionary Editor", "Dictionary Browser",
                                         "Fuzzy Match Editor", "TMA Browser",
                                         "Alternate Sentence Chooser"};

} // namespace

std::string LanguagePairDisplayName(const std::string& pairName) {
    if (GetUILanguage() != kUILanguageJapanese)
        return pairName;
    constexpr std::string_view kJoin = " to ";
    size_t join = pairName.find(kJoin);
    if (join == std::string::npos)
        return pairName;
    // For "Chinese to Japanese" the join is at 7, so the source is the first 7 characters and the
    // target starts at 11.
    const PairLanguage* source = findLanguage(std::string_view(pairName).substr(0, join));
    const PairLanguage* target =
        findLanguage(std::string_view(pairName).substr(join + kJoin.size()));
    // Comparing pointers is enough to turn away a pair such as "English to English".
    if (!source || !target || source == target)
        return pairName;
    return AnsiFromUtf8(std::string(source->japanese) + "から" + std::string(target->japanese) +
                        "へ");
}

std::string LanguageDisplayName(const std::string& languageName) {
    const PairLanguage* language = findLanguage(languageName);
    if (GetUILanguage() != kUILanguageJapanese || !language)
        return languageName;
    return AnsiFromUtf8(language->japanese);
}

std::string AppletDisplayName(const std::string& appletName) {
    for (std::string_view applet : kApplets) {
        if (applet == appletName)
            return "Varnel " + appletName;
    }
    return appletName;
}

std::u16string EscapeAmpersands(const std::u16string& text) {
    std::u16string escaped;
    // Room for the text without ampersands; each one found adds a unit.
    escaped.reserve(text.size());
    for (char16_t c : text) {
        if (c == u'&')
            escaped += u'&';
        escaped += c;
    }
    return escaped;
}
