#pragma once
// JIS X 0208 to Shift-JIS arithmetic for two bytes in 0x21 to 0x7E.

#include "platform/win/iso2022jp.h"

constexpr std::pair<BYTE, BYTE> JisToSjis(BYTE first, BYTE second) {
    return Iso2022Jp::jisToShiftJis(first, second);
}
