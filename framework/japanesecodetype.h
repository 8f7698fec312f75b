#pragma once
// What the Japanese code detectors find out about a text.

#include <cstdint>

enum JapaneseCodeType : int32_t {
    kCodeTypeNotYetKnown = 0, // the streaming detector has not decided
    kCodeTypeUndecided = 1,
    kCodeTypeEscK = 2,     // "ESC K" seen
    kCodeTypeEuc = 3,      // EUC-JP
    kCodeTypeShiftJis = 4, // Shift-JIS
    kCodeTypeJisB = 5,     // "ESC $ B" seen: ISO-2022-JP
    kCodeTypeJisAt = 6,    // "ESC $ @" seen: ISO-2022-JP
    kCodeTypeEucOrShiftJis = 7,
};

// The code types whose text is converted to Shift-JIS before decoding.
constexpr bool NeedsConversionToShiftJis(int32_t type) {
    return type == kCodeTypeEscK || type == kCodeTypeEuc || type == kCodeTypeJisB ||
           type == kCodeTypeJisAt;
}
