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

struct TranslatedSentence {
    std::u16string text;
    std::vector<AlignedWord> words;
};

class Translator {
public:
    Translator(std::u16string sourceLanguage, std::u16string targetLanguage,
               DictionarySet dictionaries, bool markup);

    // Ranges are relative to `sentence` and to the result's text. Line ends
    // and markup are kept as they are.
    TranslatedSentence Translate(std::u16string_view sentence) const;

    const DictionarySet& dictionaries() const { return dictionaries_; }
    bool markup() const { return mode_.markup; }
    const std::u16string& sourceLanguage() const { return sourceLanguage_; }
    const std::u16string& targetLanguage() const { return targetLanguage_; }

private:
    void appendSeparator(const Token& token, std::u16string_view sentence,
                         TranslatedSentence& out) const;
    void appendWord(const Token& token, std::u16string_view sentence,
                    TranslatedSentence& out) const;
    char16_t targetPunctuation(char16_t c) const;

    std::u16string sourceLanguage_;
    std::u16string targetLanguage_;
    DictionarySet dictionaries_;
    TokenizerMode mode_;
    bool spacedTarget_;
};
