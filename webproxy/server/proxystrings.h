#pragma once
// Text helpers of the web translator and its page pipeline. Byte strings
// are taken as they are; only ASCII letters change case and only ASCII
// white space is white space, in the wide forms too.

#include "framework/stringhelpers.h"

#include <string>

// Without leading white space; a byte of 0x80 or above ends the trimming.
std::string TrimLeft(const std::string& text);

// The first n characters (all when there are fewer), NULs included.
std::string Left(const std::string& text, size_t n);
std::u16string LeftW(const std::u16string& text, size_t n);
// The last n characters (all when there are fewer).
std::string Right(const std::string& text, size_t n);
// From index i to the end or to the first NUL after i; empty past the end.
std::string Mid(const std::string& text, size_t i);
std::u16string MidW(const std::u16string& text, size_t i);

// In place, from `first` to the end.
void ToUpper(std::string& text, size_t first = 0);
void ToLower(std::string& text, size_t first = 0);
void ToUpperW(std::u16string& text, size_t first = 0);
void ToLowerW(std::u16string& text, size_t first = 0);

// True when both counts are equal and every pair of characters is equal
// without regard to the case of ASCII letters. A negative count runs to
// the text's terminating NUL.
bool EqualNoCaseW(const char16_t* a, int countA, const char16_t* b, int countB);

// Equal, ASCII letters compared without regard to case.
inline bool EqualNoCase(const std::string& a, const std::string& b) {
    return EqualsIgnoreCaseAscii(a, b);
}
// `text` starts with `prefix`, ASCII letters compared without regard to case.
bool StartsWithNoCase(const std::string& text, const std::string& prefix);
bool EndsWithNoCase(const std::string& text, const std::string& suffix);
