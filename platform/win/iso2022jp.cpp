/*
 * Converts text between the 7-bit JIS encodings and Shift-JIS, one pass in each direction. The
 * character set in force is local to each call and starts as ASCII, so a text must be passed
 * whole: a later piece would not know which escape came before it.
 */
#include "platform/win/iso2022jp.h"

namespace Iso2022Jp {

namespace {

enum class Set { Ascii, Jis0208, Katakana };

constexpr char kEsc = 0x1B;
constexpr unsigned char kShiftOut = 0x0E;
constexpr unsigned char kShiftIn = 0x0F;
constexpr char kLoneLeadByte = char(0x81);

bool isJisByte(unsigned char b) {
    return b >= 0x21 && b <= 0x7E;
}

void appendShiftJis(unsigned char j1, unsigned char j2, std::string& out) {
    auto [s1, s2] = jisToShiftJis(j1, j2);
    out += char(s1);
    out += char(s2);
}

// Reads an escape sequence at bytes[i] (an ESC); returns its length, 0 when unknown.
size_t readEscape(const unsigned char* p, size_t left, Set& set) {
    if (left >= 3 && p[1] == '(' && (p[2] == 'B' || p[2] == 'J' || p[2] == 'H')) {
        set = Set::Ascii;
        return 3;
    }
    if (left >= 3 && p[1] == '(' && p[2] == 'I') {
        set = Set::Katakana;
        return 3;
    }
    if (left >= 3 && p[1] == '$' && (p[2] == 'B' || p[2] == '@')) {
        set = Set::Jis0208;
        return 3;
    }
    if (left >= 6 && p[1] == '&' && p[2] == '@' && p[3] == kEsc && p[4] == '$' && p[5] == 'B') {
        set = Set::Jis0208;
        return 6;
    }
    return 0;
}

} // namespace

bool handles(UINT codePage) {
    return codePage >= 50220 && codePage <= 50222;
}

std::string toShiftJis(const char* bytes, size_t length) {
    auto* p = reinterpret_cast<const unsigned char*>(bytes);
    std::string out;
    // Enough for any input: escapes and shifts vanish, and everything else yields at most as many
    // bytes as it had.
    out.reserve(length);
    Set set = Set::Ascii;
    bool shiftedOut = false;
    size_t i = 0;
    while (i < length) {
        unsigned char b = p[i];
        if (b == static_cast<unsigned char>(kEsc)) {
            if (size_t n = readEscape(p + i, length - i, set)) {
                shiftedOut = false;
                i += n;
                continue;
            }
            out += char(b);
            ++i;
            continue;
        }
        if (b == kShiftOut || b == kShiftIn) {
            // Shifting leaves `set` alone, so SI returns to the set in force before SO. After ESC
            // $ B, the bytes SO 31 SI 30 21 give B1, then the pair 88 9F.
            shiftedOut = b == kShiftOut;
            ++i;
            continue;
        }
        if (b >= 0xA1 && b <= 0xDF) { // 8-bit half-width katakana
            out += char(b);
            ++i;
            continue;
        }
        if ((shiftedOut || set == Set::Katakana) && b >= 0x21 && b <= 0x5F) {
            // Moves 0x21 to 0x5F onto 0xA1 to 0xDF, the single-byte katakana of Shift-JIS.
            out += char(b + 0x80);
            ++i;
            continue;
        }
        // Control bytes and spaces fail this test and are copied below, so a line break inside
        // double-byte text survives.
        if (set == Set::Jis0208 && !shiftedOut && isJisByte(b)) {
            if (i + 1 < length && isJisByte(p[i + 1])) {
                appendShiftJis(b, p[i + 1], out);
                i += 2;
            } else {
                out += kLoneLeadByte;
                // Only the lead is passed over, since the byte after it may be an ESC that changes
                // the set.
                ++i;
            }
            continue;
        }
        out += char(b);
        ++i;
    }
    return out;
}

std::string fromShiftJis(const char* bytes, size_t length, char defaultChar, bool& usedDefault) {
    auto* p = reinterpret_cast<const unsigned char*>(bytes);
    std::string out;
    out.reserve(length + 16);
    Set set = Set::Ascii;
    // Writes an escape only when the set changes, so a run of characters in one set shares a
    // single escape.
    auto switchTo = [&](Set wanted) {
        if (set == wanted)
            return;
        set = wanted;
        out += kEsc;
        out += wanted == Set::Jis0208 ? "$B" : wanted == Set::Katakana ? "(I" : "(B";
    };
    for (size_t i = 0; i < length; ++i) {
        unsigned char s1 = p[i];
        if (s1 < 0x80) {
            switchTo(Set::Ascii);
            out += char(s1);
        } else if (s1 >= 0xA1 && s1 <= 0xDF) {
            switchTo(Set::Katakana);
            out += char(s1 - 0x80);
        } else if (((s1 >= 0x81 && s1 <= 0x9F) || (s1 >= 0xE0 && s1 <= 0xEF)) && i + 1 < length) {
            unsigned char s2 = p[++i];
            // Lead bytes skip 0xA0 to 0xDF: 0x9F ends at row byte 0x5E and 0xE0 goes on at 0x5F.
            unsigned char offset = s1 <= 0x9F ? 0x70 : 0xB0;
            unsigned char j1, j2;
            // Each lead byte covers two rows, and the trail byte tells which. 83 41 gives the odd
            // row 25 22, and 88 9F the even row 30 21. Trail bytes skip 0x7F, so those from 0x80
            // lose one more: 7E gives 5F and 80 gives 60.
            if (s2 < 0x9F) {
                j1 = static_cast<unsigned char>(2 * (s1 - offset) - 1);
                j2 = static_cast<unsigned char>(s2 - 0x1F - (s2 >= 0x80 ? 1 : 0));
            } else {
                j1 = static_cast<unsigned char>(2 * (s1 - offset));
                j2 = static_cast<unsigned char>(s2 - 0x7E);
            }
            switchTo(Set::Jis0208);
            out += char(j1);
            out += char(j2);
        } else {
            // Beyond JIS X 0208: a user-defined or IBM row takes its trail
            // byte along; 0x80, 0xA0 and 0xFD to 0xFF stand alone.
            if (s1 >= 0xF0 && s1 <= 0xFC && i + 1 < length)
                ++i;
            switchTo(Set::Ascii);
            out += defaultChar;
            // Set but never cleared here, so the caller must start it as false.
            usedDefault = true;
        }
    }
    switchTo(Set::Ascii);
    return out;
}

} // namespace Iso2022Jp
