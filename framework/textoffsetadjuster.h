#pragma once
// Offsets that follow a text through line-end conversion: the text stores
// end lines in LF alone, the engine wants CR LF.

#include <cstdint>
#include <string>
#include <string_view>

class TextOffsetAdjuster {
public:
    virtual ~TextOffsetAdjuster() = default;
    // `delta` units were inserted (> 0) or removed (< 0) at `position`. The
    // base moves nothing: it serves for a plain conversion.
    virtual void Adjust(uint32_t position, int32_t delta, bool extendAtStart) {
        (void)position;
        (void)delta;
        (void)extendAtStart;
    }
};

// Puts a CR before every LF (so CR LF becomes CR CR LF), telling the
// adjuster of each one.
std::u16string ConvertLfToCrLf(std::u16string_view text, TextOffsetAdjuster& adjuster);
std::u16string ConvertLfToCrLf(std::u16string_view text);
// The same made in `into`, whose room is reused.
void ConvertLfToCrLf(std::u16string_view text, TextOffsetAdjuster& adjuster, std::u16string* into);
// Turns CR LF into LF, telling the adjuster of each CR dropped, and a lone
// CR into LF, which moves nothing.
std::u16string ConvertCrLfToLf(std::u16string_view text, TextOffsetAdjuster& adjuster);
// The same made in `into`, whose room is reused; with null only the
// adjuster hears of the CRs.
void ConvertCrLfToLf(std::u16string_view text, TextOffsetAdjuster& adjuster, std::u16string* into);

// The same in place; a null text is left alone.
void ConvertLfToCrLfInPlace(std::u16string* text, TextOffsetAdjuster& adjuster);
void ConvertCrLfToLfInPlace(std::u16string* text, TextOffsetAdjuster& adjuster);
