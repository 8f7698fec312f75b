#pragma once
// Code points of UTF-16 text, and the classes of characters the stand-in's
// tokenizer and sentence rule tell apart.

#include <cstddef>
#include <string_view>

enum class CharClass {
    Blank,
    LineEnd,
    Digit,
    // Letters of spaced scripts (Latin, Greek, Cyrillic, Hangul, ...).
    Letter,
    // Kanji, kana, iteration marks and the prolonged sound mark: the
    // characters of words written without blanks between them.
    Ideograph,
    // Pictographs, emoji, arrows, dingbats.
    Symbol,
    // Marks that belong to the character before them: combining marks,
    // variation selectors, the zero-width joiners, emoji modifiers.
    Extender,
    Punctuation,
};

// The code point at `pos` (a lone surrogate stands for itself).
char32_t CodePointAt(std::u16string_view text, size_t pos);
// 2 at a valid surrogate pair, else 1.
size_t CodePointLength(std::u16string_view text, size_t pos);
CharClass ClassOf(char32_t c);
inline CharClass ClassAt(std::u16string_view text, size_t pos) {
    return ClassOf(CodePointAt(text, pos));
}
// Past the character at `pos` and everything that extends it: combining
// marks, variation selectors, emoji joined by zero-width joiners, the
// second half of a flag.
size_t GraphemeEnd(std::u16string_view text, size_t pos);
// No unpaired surrogate.
bool IsValidUtf16(std::u16string_view text);
// Neither `pos` nor `pos + length` falls inside a surrogate pair.
bool IsCodePointBoundary(std::u16string_view text, size_t pos);

inline bool IsLineEnd(char16_t c) {
    return c == u'\r' || c == u'\n';
}
inline bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
inline bool IsAsciiAlnum(char16_t c) {
    return IsAsciiLetter(c) || (c >= u'0' && c <= u'9');
}
