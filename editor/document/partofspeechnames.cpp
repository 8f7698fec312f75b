#include "editor/document/partofspeechnames.h"

#include "framework/localizedtext.h"
#include "framework/textconversions.h"
#include "platform/com/combstr.h"
#include "platform/com/comptr.h"
#include "platform/engine/partofspeechnames.h"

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

std::u16string GetEnginePartOfSpeechName(IDispatch* engine, LONG partOfSpeech) {
    if (!engine)
        return {};
    ComPtr<IPartOfSpeechNames> names;
    if (FAILED(engine->QueryInterface(IidOf<IPartOfSpeechNames>, names.putVoid())) || !names)
        return {};
    ComBstr name;
    if (FAILED(names->GetPartOfSpeechName(partOfSpeech, name.put())))
        return {};
    return name.str();
}

std::string GetPartOfSpeechDisplayName(IDispatch* engine, LONG partOfSpeech) {
    const std::u16string name = GetEnginePartOfSpeechName(engine, partOfSpeech);
    for (const DisplayName& known : kNames) {
        if (name == known.engineName)
            return ByUILanguage(known.english, known.japanese);
    }
    return WideToMultiByte(name);
}
