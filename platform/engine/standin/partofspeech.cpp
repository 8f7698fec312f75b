/*
 * Turns part-of-speech codes into names and back through one table, in which a name's index is its
 * code, so the entries must keep the order of the PartOfSpeech values.
 */
#include "platform/engine/standin/partofspeech.h"

#include <array>

namespace {

constexpr std::array<std::u16string_view, 9> names = {
    u"Unknown",
    u"Noun",
    u"Verb",
    u"Adjective",
    u"Adverb",
    u"Conjunction",
    u"Prepositional Phrase",
    u"Preposition",
    u"MiscOther",
};

} // namespace

std::u16string PartOfSpeechName(ULONG code) {
    return std::u16string(code < names.size() ? names[code] : names[0]);
}

PartOfSpeech PartOfSpeechFromName(std::u16string_view name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return PartOfSpeech(i);
    return PartOfSpeech::Unknown;
}
