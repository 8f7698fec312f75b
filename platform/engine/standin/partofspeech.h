#pragma once
// The stand-in's part-of-speech codes and their names.

#include "platform/win/wintypes.h"

#include <string>
#include <string_view>

enum class PartOfSpeech : ULONG {
    Unknown = 0,
    Noun = 1,
    Verb = 2,
    Adjective = 3,
    Adverb = 4,
    Conjunction = 5,
    PrepositionalPhrase = 6,
    Preposition = 7,
    MiscOther = 8,
};

// "Noun", "Verb", ...; "Unknown" for codes outside the table.
std::u16string PartOfSpeechName(ULONG code);
// The code of a name as PartOfSpeechName gives it; Unknown for others.
PartOfSpeech PartOfSpeechFromName(std::u16string_view name);
