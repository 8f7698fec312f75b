/*
 * Turns UTF-16 into UTF-8 in two steps: the blank tail is cut from the view first, then one pass
 * joins surrogate pairs and hands each code point to appendUtf8. That helper does no checking, so
 * the pass must replace lone surrogates before it calls it. Zero units are skipped wherever they
 * stand.
 */
#include "platform/pdf/pagetextform.h"

namespace {

// The zero unit counts as blank so that a mixed tail goes whole: in "a", space, zero the loop
// would otherwise stop at the zero and leave the space.
bool isBlank(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u'\f' ||
           unit == u'\v' || unit == u'\0' || unit == u'\u00A0' || unit == u'\u3000';
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string PageTextForm(std::u16string_view text) {
    // Poppler ends a page with line ends and a form feed; one line end is ours.
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    std::string out;
    out.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == u'\0')
            continue;
        // The index test comes before text[i + 1] is read. D842 DF9F gives 0x10000 + (0x42 << 10)
        // + 0x39F = U+20B9F.
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            appendUtf8(out, 0x10000 + (char32_t(unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(out, U'\uFFFD');
        } else {
            appendUtf8(out, unit);
        }
    }
    if (!out.empty())
        out += '\n';
    return out;
}
