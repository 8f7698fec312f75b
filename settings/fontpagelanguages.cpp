/*
 * Looks up fixed tables by the engine's language name and merges two lists of such names. Both
 * lookups compare whole names, case included, so "Chinese (Traditional)" does not find the
 * "Chinese" entry and takes the fallback. The results are strings of their own, which callers may
 * keep or change.
 */
#include "settings/fontpagelanguages.h"

#include "framework/localizedtext.h"

#include <algorithm>
#include <string_view>

namespace {

struct DisplayName {
    std::u16string_view language;
    std::string_view english;
    std::string_view japanese;
};

// The order of the entries has no effect on the page's list, which keeps the engine's order.
constexpr DisplayName kDisplayNames[] = {
    {u"English", "English", "英語"},
    {u"Japanese", "Japanese", "日本語"},
    {u"Spanish", "Spanish", "スペイン語"},
    {u"Korean", "Korean", "韓国語"},
    {u"Arabic", "Arabic", "アラビア語"},
    {u"French", "French", "フランス語"},
    {u"German", "German", "ドイツ語"},
    {u"Chinese", "Chinese", "中国語"},
    {u"Russian", "Russian", "ロシア語"},
    {u"Italian", "Italian", "イタリア語"},
    {u"Portuguese", "Portuguese", "ポルトガル語"},
    {u"PigLatin", "PigLatin", "ピグラテン"},
};

struct Sample {
    std::u16string_view language;
    std::u16string_view text;
};

constexpr std::u16string_view kEnglishSample = u"The quick brown fox jumped over the lazy dog";

// PigLatin has a display name but no entry here, so its sample is the English one.
constexpr Sample kSamples[] = {
    {u"Chinese", u"中国幅员辽阔，资源丰富。"},
    {u"Arabic", u"Arabic sample text"},
    {u"English", kEnglishSample},
    {u"German", u"Der schnelle braune Fuchs sprang über den faulen Hund"},
    {u"French", u"Le renard brun rapide a sauté sur le chien paresseux"},
    {u"Italian", u"La volpe marrone e rapida saltò sul cane pigro"},
    {u"Japanese", u"このフォントを使った場合の日本語表示"},
    {u"Korean", u"이것이 약간의 한국(의) 견본입니다 텍스트"},
    {u"Portuguese", u"A raposa marrom rápida pulou o cachorro preguiçoso"},
    {u"Russian", u"Russian sample text"},
    {u"Spanish", u"Jovencillo emponzoñado de whisky, ¡qué figurota exhibe!"},
};

} // namespace

std::u16string LanguageDisplayName(const std::u16string& language) {
    for (const DisplayName& name : kDisplayNames) {
        if (name.language == language)
            return ByUILanguageW(name.english, name.japanese);
    }
    return language;
}

std::u16string LanguageSampleText(const std::u16string& language) {
    for (const Sample& sample : kSamples) {
        if (sample.language == language)
            return std::u16string(sample.text);
    }
    return std::u16string(kEnglishSample);
}

// The order counts, because the page selects the first entry when it opens. Duplicates within the
// second list are dropped, as the search also covers what was just added; duplicates within the
// first stay, since it is copied as it is.
std::vector<std::u16string> MergeLanguageLists(const std::vector<std::u16string>& first,
                                               const std::vector<std::u16string>& second) {
    std::vector<std::u16string> merged = first;
    for (const std::u16string& language : second) {
        if (std::find(merged.begin(), merged.end(), language) == merged.end())
            merged.push_back(language);
    }
    return merged;
}
