#pragma once
// Splits source text into the pieces the stand-in translates: words
// (whitespace-delimited for spaced languages, longest dictionary match for
// Chinese and Japanese), runs of blanks, line ends, punctuation and, in
// markup mode, tags and character references kept as they are.

#include "platform/engine/standin/dictionaryset.h"

#include <string_view>
#include <vector>

enum class TokenKind { Word, Space, LineEnd, Punctuation, Markup };

struct Token {
    TokenKind kind;
    size_t start;
    size_t length;
};

struct TokenizerMode {
    // Words are delimited by blanks and punctuation (English, Korean, ...).
    bool spacedSource = true;
    // Tags and character references are markup (HTML or SGML).
    bool markup = false;
};

std::vector<Token> Tokenize(std::u16string_view text, TokenizerMode mode,
                            const DictionarySet& dictionaries);

// Languages written without blanks between words.
bool IsSpacedLanguage(std::u16string_view language);
bool IsBlank(char16_t c);
// Ends a sentence when followed by a blank, a line end or the end of text
// (the full-width forms end it anyway).
bool IsSentencePunctuation(char16_t c);
