/*
 * Turns four version numbers into text and back. Both directions treat a number as signed text
 * over an unsigned 32-bit value, so 0xFFFFFFFF is written as "-1" and read back as 0xFFFFFFFF.
 * Parsing moves one position through the text, which the number reader and the comma check share.
 */
#include "helpers/componentutils/versiontext.h"

namespace {

bool isBlank(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// A decimal number with an optional sign after any blanks, its value kept
// to 32 bits; false when no digit comes.
bool readNumber(std::u16string_view text, size_t& at, ULONG& number) {
    while (at < text.size() && isBlank(text[at]))
        ++at;
    const bool negative = at < text.size() && text[at] == u'-';
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        ++at;
    if (at >= text.size() || text[at] < u'0' || text[at] > u'9')
        return false;
    ULONG value = 0;
    // Unsigned arithmetic wraps instead of overflowing, so "4294967297" yields 1.
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        value = value * 10 + ULONG(text[at] - u'0');
    number = negative ? ULONG(0) - value : value;
    return true;
}

} // namespace

std::u16string VersionText(const VersionNumbers& numbers) {
    std::u16string text;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            text += u", ";
        for (char c : std::to_string(LONG(numbers[i])))
            text += char16_t(c);
    }
    return text;
}

int ReadVersionNumbers(std::u16string_view text, VersionNumbers& numbers) {
    size_t at = 0;
    int read = 0;
    while (read < int(numbers.size())) {
        if (read > 0) {
            // No blank may come before a comma: "1 ,2" gives 1, while "1, 2, x" gives 2 and leaves
            // the last two entries alone.
            if (at >= text.size() || text[at] != u',')
                break;
            ++at;
        }
        if (!readNumber(text, at, numbers[size_t(read)]))
            break;
        ++read;
    }
    return read;
}
