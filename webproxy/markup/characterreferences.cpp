/*
 * Turns character references into UTF-16 text. DecodeCharacterReferences finds where each
 * reference starts and ends and passes the piece to CharactersOfReference, which reads it as a
 * number or looks it up in the scheme's table. What cannot be resolved comes back unchanged, so no
 * text is lost. Output is not scanned again, so "&amp;lt;" can become "&lt;" but goes no further.
 */
#include "webproxy/markup/characterreferences.h"

#include "webproxy/markup/markuptags.h"

namespace {

bool isNameCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

int digitValue(char16_t c, int base) {
    int value = -1;
    if (c >= u'0' && c <= u'9')
        value = c - u'0';
    else if (c >= u'a' && c <= u'f')
        value = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        value = c - u'A' + 10;
    // A digit too large for the base is refused: "a" is 10, valid in base 16 but -1 in base 10.
    return value < base ? value : -1;
}

void appendCodePoint(std::u16string& out, char32_t c) {
    if (c >= 0x10000) {
        // U+1F600 leaves 0xF600; its upper bits 0x3D give 0xD83D and its low ten bits 0x200 give
        // 0xDE00.
        c -= 0x10000;
        out += char16_t(0xD800 + (c >> 10));
        out += char16_t(0xDC00 + (c & 0x3FF));
    } else {
        out += char16_t(c);
    }
}

// The code point of a numeric reference's digits; 0 when they name none.
char32_t numericValue(std::u16string_view digits) {
    int base = 10;
    if (!digits.empty() && (digits[0] == u'x' || digits[0] == u'X')) {
        base = 16;
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return 0;
    char32_t value = 0;
    for (char16_t c : digits) {
        int digit = digitValue(c, base);
        if (digit < 0)
            return 0;
        value = value * base + char32_t(digit);
        // Tested after every digit, so the value stays small enough that the next multiplication
        // cannot overflow, however long the number is.
        if (value > 0x10FFFF)
            return 0;
    }
    // Surrogate values are no characters by themselves, and letting them through would put broken
    // UTF-16 into the text.
    if (value >= 0xD800 && value < 0xE000)
        return 0;
    return value;
}

} // namespace

std::u16string CharactersOfReference(std::u16string_view reference, const MarkupTags& scheme) {
    std::u16string_view body = reference;
    if (body.empty() || body[0] != u'&')
        return std::u16string(reference);
    body.remove_prefix(1);
    // The terminator is not part of the name, so "&amp;", "&amp" and "&amp" with a line feed are
    // looked up alike.
    while (!body.empty() && (body.back() == u';' || body.back() == u'\n'))
        body.remove_suffix(1);
    if (!body.empty() && body[0] == u'#') {
        char32_t value = numericValue(body.substr(1));
        if (value == 0)
            return std::u16string(reference);
        std::u16string out;
        appendCodePoint(out, value);
        return out;
    }
    // The comparison is exact, so case matters, and a name stands for one UTF-16 unit.
    for (const auto& [unit, name] : scheme.CharRefs())
        if (name == body)
            return std::u16string(1, unit);
    return std::u16string(reference);
}

std::u16string DecodeCharacterReferences(std::u16string_view text, const MarkupTags& scheme) {
    std::u16string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t amp = text.find(u'&', at);
        if (amp == std::u16string_view::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, amp - at);
        size_t end = amp + 1;
        if (end < text.size() && text[end] == u'#')
            ++end;
        size_t nameStart = end;
        while (end < text.size() && isNameCharacter(text[end]))
            ++end;
        // A bare "&" or "&#" is no reference. Only the "&" is copied and the scan resumes right
        // behind it, so a "#" is copied as ordinary text.
        if (end == nameStart) {
            out += u'&';
            at = amp + 1;
            continue;
        }
        // The semicolon is optional, but is taken along when present so that it does not remain
        // after the decoded character.
        if (end < text.size() && text[end] == u';')
            ++end;
        out += CharactersOfReference(text.substr(amp, end - amp), scheme);
        at = end;
    }
    return out;
}
