#pragma once
// Where the first NUL lies in UTF-16 text. Sentence separators are NULs, and
// a long document's texts are walked for them on every open and save, so the
// walk takes many units a step where the machine can.

#include <cstddef>

// The offset of the first NUL in text[0, count), or `count` when there is none.
size_t FindNul(const char16_t* text, size_t count);

// Copies from[0, count) to `to`, each NUL becoming U+FFFD, and returns the
// end of the copy. `to` may lie at or before `from` in the same text (a
// text moving down to make room for separators), or apart.
char16_t* CopyReplacingNuls(const char16_t* from, size_t count, char16_t* to);
