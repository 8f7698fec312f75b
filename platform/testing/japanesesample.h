#pragma once
// Everyday Japanese text in UTF-8 for tests and benchmarks of the code pages.

#include <string>

// Kanji, both kana, full-width letters and digits, ASCII, CR LF line ends:
// every character is in JIS X 0208, so every Japanese encoding has it.
extern const char kJisSampleText[];

// Characters only the Windows tables have: NEC special characters,
// full-width tilde and minus, and half-width katakana.
extern const char kWindowsSampleText[];

// `unit` repeated to at least `bytes` bytes.
std::string RepeatedText(const std::string& unit, size_t bytes);
