/*
 * Builds an RTF document as one string: a header with a single font, then the text, then the
 * closing brace. TypingRtf walks the text character by character, keeping surrogate pairs
 * together, and sends each one to the code page conversion or, when that fails, to a Unicode
 * escape. RtfCharsetOf supplies the font's character set for the same code page that encodes the
 * text, so the two must stay in step.
 */
#include "typing/typingrtf.h"

#include "platform/win/codepage.h"
#include "platform/win/muldiv.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kDefaultPoints = 9;

void appendHex(std::string& rtf, std::string_view bytes) {
    char escape[8];
    // The unsigned type keeps bytes from 0x80 up from being sign-extended: 0xE9 gives \'E9.
    for (unsigned char byte : bytes) {
        std::snprintf(escape, sizeof escape, "\\'%02X", unsigned(byte));
        rtf += escape;
    }
}

// The bytes of one character (one or two UTF-16 units) in the code page;
// false when the code page lacks it.
bool encode(UINT codePage, std::u16string_view character, std::string& bytes) {
    BOOL usedDefault = FALSE;
    bytes.clear();
    // Best-fit mapping is off, so a lookalike is not silently substituted; a used default
    // character counts as failure.
    return WideToMultiByteString(codePage, WC_NO_BEST_FIT_CHARS, character, bytes, nullptr,
                                 &usedDefault) &&
           !usedDefault && !bytes.empty();
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

int RtfCharsetOf(UINT codePage) {
    switch (codePage) {
    case 932:
        return 128;
    case 936:
        return 134;
    case 949:
        return 129;
    case 950:
        return 136;
    case 1251:
        return 204;
    case 1252:
        return 0;
    default:
        return 1;
    }
}

int RtfPointSize(const LOGFONTA& font, int pixelsPerInch) {
    if (font.lfHeight == 0 || pixelsPerInch <= 0)
        return kDefaultPoints;
    return MulDiv(font.lfHeight < 0 ? -font.lfHeight : font.lfHeight, 72, pixelsPerInch);
}

std::string TypingRtf(std::u16string_view text, UINT codePage, const LOGFONTA& font,
                      int pointSize) {
    std::string face;
    // The length is bounded by the array because a face name may fill it with no terminating zero.
    face.assign(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
    std::string rtf = "{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1033\\deflangfe1041{\\fonttbl{\\f0"
                      "\\fnil\\fcharset" +
                      std::to_string(RtfCharsetOf(codePage)) + " ";
    // Hex escapes keep a brace, backslash or semicolon in the face name from ending the font entry
    // early.
    appendHex(rtf, face);
    rtf += ";}}\r\n\\uc1\\pard\\f0\\fs" + std::to_string(2 * (pointSize & 0xffff));
    std::string bytes;
    for (size_t at = 0; at < text.size();) {
        size_t length = 1;
        if (isHighSurrogate(text[at]) && at + 1 < text.size() && isLowSurrogate(text[at + 1]))
            length = 2;
        const std::u16string_view character = text.substr(at, length);
        at += length;
        if (character == u"\n") {
            rtf += "\\par ";
        } else if (encode(codePage, character, bytes)) {
            appendHex(rtf, bytes);
        } else {
            // Each UTF-16 unit as a signed 16-bit number, then the fallback.
            for (char16_t unit : character)
                rtf += "\\u" + std::to_string(int16_t(unit)) + "?";
        }
    }
    return rtf + "}\r\n";
}
