#pragma once
// Splits source text into the pieces the stand-in translates: words
// (delimited by blanks and punctuation in spaced languages; by MeCab or the
// longest dictionary match in Japanese, by the longest match in Chinese),
// runs of blanks, line ends, punctuation, pieces copied whole (numbers,
// URLs, e-mail addresses, emoji and other symbols) and, in markup mode,
// markup and character references. No piece splits a character: surrogate
// pairs, combining marks and joined emoji stay in one piece.

#include "platform/engine/standin/dictionaryset.h"
#include "platform/engine/standin/japanesemorphology.h"

#include <string>
#include <string_view>
#include <vector>

enum class TokenKind { Word, Space, LineEnd, Punctuation, Markup, Verbatim };

struct Token {
    TokenKind kind;
    size_t start;
    size_t length;
    // Words: the dictionary form where it differs from the text, and
    // whether the word is grammar (a particle or an auxiliary verb).
    std::u16string base;
    bool grammatical = false;
};

struct TokenizerMode {
    // Words are delimited by blanks and punctuation (English, Korean, ...).
    bool spacedSource = true;
    // Tags and character references are markup (HTML or SGML).
    bool markup = false;
    // Japanese words by their morphology instead of the longest match.
    const JapaneseMorphology* morphology = nullptr;
};

std::vector<Token> Tokenize(std::u16string_view text, TokenizerMode mode,
                            const DictionarySet& dictionaries);

// Languages written without blanks between words.
bool IsSpacedLanguage(std::u16string_view language);
bool IsBlank(char16_t c);
// Ends a sentence when followed by a blank, a line end or the end of text
// (the full-width forms end it anyway).
bool IsSentencePunctuation(char16_t c);
// Past the number, URL or e-mail address at `pos`, or `pos` when none
// starts there. A number runs into the letters after it ("3rd") is a word.
size_t VerbatimEnd(std::u16string_view text, size_t pos);
