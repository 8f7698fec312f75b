#pragma once
// The engine's alternatives interfaces, each asked for on its own; a query
// goes to the newest present.

#include "engine/alternateslist.h"
#include "platform/engine/alternatewords.h"

#include <string_view>

// Where a word lies in its sentence: its first exact occurrence; a word not
// found gives start -1 and end one less than its length, an empty word 0, 0.
struct WordPosition {
    LONG start;
    LONG end;
};
WordPosition FindWordInSentence(std::u16string_view sentence, std::u16string_view word);

class AlternateWordsPtr {
public:
    explicit AlternateWordsPtr(IUnknown* engine);

    // The alternatives of the query's source word, sent with its first
    // position in `sentence`. E_NOINTERFACE without any alternatives interface.
    AlternatesList Query(std::u16string_view sentence, const AltWordEntry& query) const;
    // The same for the word at [at.start, at.end) of the sentence (the
    // older generations ask by the word alone).
    AlternatesList QueryAt(std::u16string_view sentence, const AltWordEntry& query,
                           WordPosition at) const;

private:
    ComPtr<IUnknown> fEngine;
    ComPtr<IAlternateWords> fWords1;
    ComPtr<IAlternateWords2> fWords2;
    ComPtr<IAlternateWords3> fWords3;
};
