#pragma once
// Code page 932 as tables, each row read from iconv the first time it is
// needed: the characters of a conversion through iconv without iconv's cost
// for every character. The single bytes the Windows table maps outside JIS
// (0x80, 0xA0, 0xFD to 0xFF) map as there.

#include "platform/win/wintypes.h"

#include <atomic>

namespace ShiftJisTable {

// What Single and Pair give for bytes that make no character.
constexpr char16_t kNoCharacter = 0xFFFF;
// What Encode gives for a unit that code page 932 lacks.
constexpr uint16_t kNotEncodable = 0xFFFF;

constexpr bool IsLeadByte(BYTE b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

namespace detail {
// Row 0 of the decoding table holds the bytes that lead no pair; row L the
// pairs that lead byte L starts. The encoding table is indexed by a unit's
// high and low byte.
extern char16_t decoding[256][256];
extern uint16_t encoding[256][256];
extern std::atomic<bool> decodingRead[256];
extern std::atomic<bool> encodingRead[256];
void ReadDecodingRow(BYTE row);
void ReadEncodingRow(BYTE row);
} // namespace detail

// The character of a byte that is no lead byte.
inline char16_t Single(BYTE b) {
    if (!detail::decodingRead[0].load(std::memory_order_acquire))
        detail::ReadDecodingRow(0);
    return detail::decoding[0][b];
}

// The character of a lead byte and the byte after it.
inline char16_t Pair(BYTE lead, BYTE trail) {
    if (!detail::decodingRead[lead].load(std::memory_order_acquire))
        detail::ReadDecodingRow(lead);
    return detail::decoding[lead][trail];
}

// A unit's bytes: one byte as it stands, two as (lead << 8 | trail).
inline uint16_t Encode(char16_t unit) {
    const BYTE high = BYTE(unit >> 8);
    if (!detail::encodingRead[high].load(std::memory_order_acquire))
        detail::ReadEncodingRow(high);
    return detail::encoding[high][unit & 0xFF];
}

} // namespace ShiftJisTable
