#pragma once
// Unicode text that carries no byte-order mark. UTF-16 shows itself by its
// zero bytes, which no 8-bit or Japanese encoding has in text; UTF-8 by being
// valid UTF-8 that is not plain ASCII, which text in other encodings almost
// never is.

#include "platform/win/wintypes.h"

#include <cstddef>

// 1200 (little-endian) or 1201 (big-endian) when the bytes read as UTF-16
// with zero bytes on one side of its units, else 0.
UINT UnmarkedUtf16CodePage(const char* bytes, size_t count);

// True for valid UTF-8 with at least one character beyond ASCII; a sequence
// the end cuts off is allowed.
bool IsUtf8Text(const char* bytes, size_t count);
