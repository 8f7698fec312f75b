#pragma once
// One translated sentence as the translation bar keeps it: the source
// sentence, its translation and its words in engine order.

#include "framework/wordalignmentrecord.h"

#include <string>
#include <vector>

struct TranslatedSentence {
    std::u16string source;
    std::u16string translation;
    std::vector<WordAlignmentRecord> words;
};
