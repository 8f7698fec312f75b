/*
 * Rewrites a URL in one pass from left to right. A matching scheme prefix is copied first, colon
 * included, and the loop then maps, copies or escapes what follows it. Only the escaping step
 * decodes UTF-16, and it may take two units at once.
 */
#include "webproxy/markup/encodeprivateurlfield.h"

#include "webproxy/server/proxystrings.h"

namespace {

const char16_t* const kSchemePrefixes[] = {u"ftp:",  u"gopher:", u"http:",   u"mailto:",
                                           u"news:", u"telnet:", u"rlogin:", u"tn3270:",
                                           u"wais:", u"file:"};

// "%" is kept so that an escape already there, such as %20, does not turn into %2520.
bool keptAsItIs(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'%' || c == u'.' || c == u'/' || c == u'_';
}

void appendEscapedByte(std::u16string& out, unsigned byte) {
    static const char16_t hex[] = u"0123456789ABCDEF";
    out += u'%';
    out += hex[(byte >> 4) & 0xF];
    out += hex[byte & 0xF];
}

// The UTF-8 bytes of the character at `at` (a lone surrogate as U+FFFD);
// `at` moves past it.
void appendEscapedCharacter(std::u16string& out, std::u16string_view text, size_t& at) {
    char32_t c = text[at++];
    // A pair makes one character: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written
    // %F0%9F%98%80.
    if (c >= 0xD800 && c < 0xDC00 && at < text.size() && text[at] >= 0xDC00 && text[at] < 0xE000)
        c = 0x10000 + ((c - 0xD800) << 10) + (text[at++] - 0xDC00);
    else if (c >= 0xD800 && c < 0xE000)
        c = 0xFFFD;
    if (c < 0x80) {
        appendEscapedByte(out, unsigned(c));
    } else if (c < 0x800) {
        appendEscapedByte(out, 0xC0 | (c >> 6));
        appendEscapedByte(out, 0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        appendEscapedByte(out, 0xE0 | (c >> 12));
        appendEscapedByte(out, 0x80 | ((c >> 6) & 0x3F));
        appendEscapedByte(out, 0x80 | (c & 0x3F));
    } else {
        appendEscapedByte(out, 0xF0 | (c >> 18));
        appendEscapedByte(out, 0x80 | ((c >> 12) & 0x3F));
        appendEscapedByte(out, 0x80 | ((c >> 6) & 0x3F));
        appendEscapedByte(out, 0x80 | (c & 0x3F));
    }
}

} // namespace

std::u16string EncodePrivateURLField(std::u16string_view text) {
    std::u16string out;
    size_t at = 0;
    for (const char16_t* prefix : kSchemePrefixes) {
        std::u16string_view p(prefix);
        if (EqualNoCaseW(text.data(), int(std::min(text.size(), p.size())), p.data(),
                         int(p.size()))) {
            // Copied from the text, not from the table, so "HTTP:" keeps its capitals.
            out = text.substr(0, p.size());
            at = p.size();
            break;
        }
    }
    while (at < text.size()) {
        char16_t c = text[at];
        if (c == u':') {
            out += u'|';
            ++at;
        } else if (c == u'\\') {
            out += u'/';
            ++at;
        } else if (keptAsItIs(c)) {
            out += c;
            ++at;
        } else {
            appendEscapedCharacter(out, text, at);
        }
    }
    return out;
}
