#pragma once
// Where the first NUL lies in UTF-16 text. Sentence separators are NULs, and
// a long document's texts are walked for them on every open and save, so the
// walk takes many units a step where the machine can.

#include <cstddef>

// The offset of the first NUL in text[0, count), or `count` when there is none.
size_t FindNul(const char16_t* text, size_t count);
