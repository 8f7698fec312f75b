/*
 * Decides whether stored bytes can serve as a font, checking the exact size first, then the range
 * of each LONG field, and ending the face name last.
 */
#include "framework/fontrecord.h"

#include <cstring>

namespace {

bool within(LONG value, LONG lowest, LONG highest) {
    return value >= lowest && value <= highest;
}

} // namespace

bool IsSoundFont(const LOGFONTA& font) {
    // Tenths of a degree, a full turn either way.
    constexpr LONG kFullTurn = 3600;
    constexpr LONG kHeaviest = 1000;
    return within(font.lfHeight, -kLargestFontSize, kLargestFontSize) &&
           within(font.lfWidth, -kLargestFontSize, kLargestFontSize) &&
           within(font.lfEscapement, -kFullTurn, kFullTurn) &&
           within(font.lfOrientation, -kFullTurn, kFullTurn) && within(font.lfWeight, 0, kHeaviest);
}

std::optional<LOGFONTA> FontFromRecord(const void* data, size_t size) {
    LOGFONTA font;
    if (size != sizeof font)
        return std::nullopt;
    // Copied and not cast, since `data` may lack the alignment a LOGFONTA needs.
    std::memcpy(&font, data, sizeof font);
    if (!IsSoundFont(font))
        return std::nullopt;
    font.lfFaceName[LF_FACESIZE - 1] = '\0';
    return font;
}
