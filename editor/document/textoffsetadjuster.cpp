/*
 * Puts a carriage return before each line feed and tells an adjuster of each insertion.
 */
#include "editor/document/textoffsetadjuster.h"

std::u16string ConvertLfToCrLf(std::u16string_view text, TextOffsetAdjuster& adjuster) {
    std::u16string result;
    result.reserve(text.size() * 2);
    for (char16_t c : text) {
        if (c == u'\n') {
            // Offsets count in the result so far: "a\nb\nc" reports 1 and 4.
            adjuster.Adjust(static_cast<uint32_t>(result.size()), 1, true);
            result.push_back(u'\r');
        }
        result.push_back(c);
    }
    return result;
}

std::u16string ConvertLfToCrLf(std::u16string_view text) {
    TextOffsetAdjuster plain;
    return ConvertLfToCrLf(text, plain);
}
