#pragma once
// The stand-in's translation: word by word from the dictionaries, with one
// alignment record per source word telling where it and its translation
// lie and which dictionary entry gave it.

#include "platform/engine/standin/dictionaryset.h"
#include "platform/engine/standin/tokenizer.h"

#include <string>
#include <string_view>
#include <vector>

struct TokenRange {
    ULONG start = 0;
    ULONG length = 0;
};

struct AlignedWord {
    std::vector<TokenRange> source;
    std::vector<TokenRange> target;
    ULONG dictId = kNoDictionary;
    ULONG dictWordLen = 0;
    ULONG sourcePos = 0;
    ULONG targetPos = 0;
};

struct SentenceTranslation {
    std::u16string text;
    std::vector<AlignedWord> words;
};

class Translator {
public:
    // `morphology`: Japanese words by MeCab (null: by the longest match).
    Translator(std::u16string sourceLanguage, std::u16string targetLanguage,
               DictionarySet dictionaries, bool markup,
               const JapaneseMorphology* morphology = nullptr);

    // Ranges are relative to `sentence` and to the result's text. Line ends,
    // markup and the pieces copied whole are kept as they are; blanks are
    // kept between pieces of spaced scripts. `textFollows`: a sentence
    // follows, which a spaced target parts from this one with a blank.
    SentenceTranslation Translate(std::u16string_view sentence, bool textFollows = false) const;

    const DictionarySet& dictionaries() const { return dictionaries_; }
    bool markup() const { return mode_.markup; }
    const std::u16string& sourceLanguage() const { return sourceLanguage_; }
    const std::u16string& targetLanguage() const { return targetLanguage_; }

private:
    class Output;
    DictionaryHit lookUp(const Token& token, std::u16string_view word) const;
    void appendWord(const Token& token, std::u16string_view sentence, Output& out) const;
    char16_t targetPunctuation(char16_t c) const;

    std::u16string sourceLanguage_;
    std::u16string targetLanguage_;
    DictionarySet dictionaries_;
    TokenizerMode mode_;
    bool spacedTarget_;
};
