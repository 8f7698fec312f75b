/*
 * Turns an engine's part-of-speech code into text for the user. The engine supplies a name for the
 * code, which is looked up in a small table and shown in the UI language; a name not in the table
 * is converted and shown as it is.
 */
#include "editor/document/partofspeechnames.h"

#include "framework/localizedtext.h"
#include "framework/textconversions.h"

#include <array>

namespace {

struct DisplayName {
    std::u16string_view engineName;
    std::string_view english;
    std::string_view japanese;
};

constexpr std::array<DisplayName, 9> kNames{{
    {u"Noun", "Noun", "名詞"},
    {u"Verb", "Verb", "動詞"},
    {u"Adjective", "Adjective", "形容詞"},
    {u"Adverb", "Adverb", "副詞"},
    {u"Conjunction", "Conjunction", "接続詞"},
    {u"Prepositional Phrase", "PrepositionalPhrase", "前置詞句"},
    {u"Preposition", "Preposition", "前置詞"},
    {u"MiscOther", "", ""},
    {u"Unknown", "", ""},
}};

} // namespace

std::string GetPartOfSpeechDisplayName(IDispatch* engine, LONG partOfSpeech) {
    const std::u16string name = GetEnginePartOfSpeechName(engine, partOfSpeech);
    for (const DisplayName& known : kNames) {
        // The match is exact, including case and spaces. Entries with empty texts also match here,
        // which keeps their engine names from reaching the fallback below.
        if (name == known.engineName)
            return ByUILanguage(known.english, known.japanese);
    }
    return WideToMultiByte(name);
}
