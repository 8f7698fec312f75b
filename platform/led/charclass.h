#pragma once
// The kinds of character that word breaks and case-blind matching go by.

enum class CharClass { Space, Punctuation, Han, Hiragana, Katakana, Word };

CharClass ClassifyChar(char16_t c);
// Words are runs of one class other than spaces and punctuation.
inline bool IsWordClass(CharClass c) {
    return c != CharClass::Space && c != CharClass::Punctuation;
}
char16_t FoldCase(char16_t c);
