#pragma once
// The 7-bit JIS code pages 50220 to 50222, carried through Shift-JIS: the
// C library's ISO-2022-JP tables refuse NEC special characters and half-width
// katakana, which code page 932 has.

#include "platform/win/wintypes.h"

#include <string>
#include <utility>

namespace Iso2022Jp {

bool handles(UINT codePage);

// The JIS X 0208 row and cell bytes (0x21 to 0x7E) of a character as its two Shift-JIS bytes.
constexpr std::pair<BYTE, BYTE> jisToShiftJis(BYTE first, BYTE second) {
    const BYTE s1 = static_cast<BYTE>(((first + 1) >> 1) + (first < 0x5F ? 0x70 : 0xB0));
    if (first % 2 == 0)
        return {s1, static_cast<BYTE>(second + 0x7E)};
    return {s1, static_cast<BYTE>(second + 0x1F + (second >= 0x60 ? 1 : 0))};
}

// Escape sequences are followed; half-width katakana arrive after ESC ( I,
// between SO and SI, or as 8-bit bytes. A cut-off double-byte character
// becomes an invalid Shift-JIS lead byte so that the decoder replaces it.
std::string toShiftJis(const char* bytes, size_t length);

// Double-byte characters after ESC $ B, half-width katakana after ESC ( I,
// and ESC ( B at the end when another set is in force. What JIS lacks (the
// Windows single bytes, user-defined and IBM rows, a cut-off lead byte)
// becomes `defaultChar` and sets `usedDefault`.
std::string fromShiftJis(const char* bytes, size_t length, char defaultChar, bool& usedDefault);

} // namespace Iso2022Jp
