/*
 * Builds a menu label by looking the language up in a fixed table and joining its name with a
 * direction word. The UI language decides the order: English puts the direction first, Japanese
 * puts it after the name. A language that is not in the table keeps the name it was given and gets
 * no mnemonic.
 */
#include "framework/languagemenulabel.h"

#include "framework/localizedtext.h"
#include "framework/uilanguage.h"

#include <string_view>

namespace {

struct LanguageLabel {
    std::string_view name;
    std::string_view english;
    std::string_view japanese;
    // Kept apart from the name because the direction word goes between them.
    std::string_view japaneseMnemonic;
};

constexpr LanguageLabel kLabels[] = {
    {"English", "&English", "英語", "(&E)"},
    {"Japanese", "&Japanese", "日本語", "(&J)"},
    {"Spanish", "&Spanish", "スペイン語", "(&S)"},
    {"Korean", "&Korean", "韓国語", "(&K)"},
    {"Arabic", "&Arabic", "アラビア語", "(&A)"},
    {"French", "&French", "フランス語", "(&F)"},
    {"German", "&German", "ドイツ語", "(&G)"},
    {"Chinese", "&Chinese", "中国語", "(&C)"},
    {"Russian", "&Russian", "ロシア語", "(&R)"},
    {"Italian", "&Italian", "イタリア語", "(&I)"},
    {"Portuguese", "&Portuguese", "ポルトガル語", "(&P)"},
    {"PigLatin", "Pig&Latin", "ピグラテン", "(&L)"},
};

// The match is exact, case included; null means the name is not in the table.
const LanguageLabel* findLabel(const std::string& name) {
    for (const LanguageLabel& label : kLabels) {
        if (label.name == name)
            return &label;
    }
    return nullptr;
}

} // namespace

std::string LanguageMenuLabel(const std::string& languageName, bool isSource) {
    const LanguageLabel* known = findLabel(languageName);
    if (GetUILanguage() == kUILanguageJapanese) {
        std::string label = known ? AnsiFromUtf8(known->japanese) : languageName;
        std::string mnemonic = known ? std::string(known->japaneseMnemonic) : std::string();
        // The mnemonics are plain ASCII and need no conversion.
        return label + AnsiFromUtf8(isSource ? "から" : "へ") + mnemonic;
    }
    std::string label = known ? std::string(known->english) : languageName;
    return (isSource ? "From " : "To ") + label;
}
