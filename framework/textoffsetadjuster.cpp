/*
 * Converts line ends between LF and CR LF and reports each CR put in or dropped to an adjuster, in
 * text order, so that offsets can follow. The other forms rest on the two that write into a given
 * string.
 */
#include "framework/textoffsetadjuster.h"

#include <algorithm>

void ConvertLfToCrLf(std::u16string_view text, TextOffsetAdjuster& adjuster, std::u16string* into) {
    into->clear();
    // Each LF adds one unit, so this is the exact final length.
    into->reserve(text.size() + size_t(std::count(text.begin(), text.end(), u'\n')));
    for (char16_t c : text) {
        if (c == u'\n') {
            // Positions count the CRs already put in: "a\nb\nc" reports 1 and 4.
            adjuster.Adjust(static_cast<uint32_t>(into->size()), 1, true);
            into->push_back(u'\r');
        }
        into->push_back(c);
    }
}

std::u16string ConvertLfToCrLf(std::u16string_view text, TextOffsetAdjuster& adjuster) {
    std::u16string result;
    ConvertLfToCrLf(text, adjuster, &result);
    return result;
}

std::u16string ConvertLfToCrLf(std::u16string_view text) {
    TextOffsetAdjuster plain;
    return ConvertLfToCrLf(text, plain);
}

void ConvertCrLfToLf(std::u16string_view text, TextOffsetAdjuster& adjuster, std::u16string* into) {
    if (into) {
        into->clear();
        into->reserve(text.size());
    }
    // Counts the output's units itself, since `into` may be null.
    size_t made = 0;
    for (size_t i = 0; i < text.size(); ++i, ++made) {
        char16_t c = text[i];
        if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                // The CR sits at the output's end, its LF just after it.
                adjuster.Adjust(static_cast<uint32_t>(made + 1), -1, false);
                // Passes over the LF, as the CR is written as one below; "a\r\nb\r\n" reports 2
                // and 4.
                ++i;
            }
            c = u'\n';
        }
        if (into)
            into->push_back(c);
    }
}

std::u16string ConvertCrLfToLf(std::u16string_view text, TextOffsetAdjuster& adjuster) {
    std::u16string result;
    ConvertCrLfToLf(text, adjuster, &result);
    return result;
}

// Most texts hold no line end: they are left as they are, not copied.
void ConvertLfToCrLfInPlace(std::u16string* text, TextOffsetAdjuster& adjuster) {
    // The result is a separate string, so the view of `*text` stays valid until the assignment.
    if (text != nullptr && text->find(u'\n') != std::u16string::npos) {
        *text = ConvertLfToCrLf(*text, adjuster);
    }
}

void ConvertCrLfToLfInPlace(std::u16string* text, TextOffsetAdjuster& adjuster) {
    if (text != nullptr && text->find(u'\r') != std::u16string::npos) {
        *text = ConvertCrLfToLf(*text, adjuster);
    }
}
