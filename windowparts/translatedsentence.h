#pragma once
// One sentence a translation window's job translated: the piece of the
// source the engine took for it (CR LF line ends), its translation as the
// engine wrote it, the word records that tie the two together (ranges
// relative to each text), and annotations. Copies share the records'
// dictionary entries.

#include "framework/wordalignmentrecord.h"

#include <cstdint>
#include <string>
#include <vector>

struct SentenceAnnotation {
    int32_t start = 0;
    int32_t length = 0;
    std::u16string text;
    bool operator==(const SentenceAnnotation&) const = default;
};

struct TranslatedSentence {
    std::u16string source;
    std::u16string translation;
    std::vector<WordAlignmentRecord> words;
    std::vector<SentenceAnnotation> annotations;
};
