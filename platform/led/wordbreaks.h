#pragma once
// Where words begin and end. Japanese is written without spaces: a run of
// kanji takes the hiragana after it (行きました is one word, as are 今日は
// and 東京へ), a katakana run is a word, and so is a hiragana run of its own.
// Other text follows the Unicode word rules, so that "don't" and "3.14"
// stay whole.

#include <cstddef>
#include <string_view>

struct WordBounds {
    size_t start = 0;
    size_t end = 0;
    bool real = false; // false for spaces and punctuation
};

// The word around the character at `position` of `text` (the last
// character when `position` is at the end); `text` is assumed to hold the
// whole word.
WordBounds FindWordBounds(std::u16string_view text, size_t position);
