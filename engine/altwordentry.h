#pragma once
// One alternative translation of a word, or the query that asks for them.

#include "platform/win/wintypes.h"

#include <string>

struct AltWordEntry {
    std::u16string sourceWord;
    std::u16string translation;
    LONG srcPartOfSpeech = 0;
    LONG trgPartOfSpeech = 0;
    LONG dictWordLen = 0;
    LONG dictID = 0;
    bool flag = false;
    bool operator==(const AltWordEntry&) const = default;
};
