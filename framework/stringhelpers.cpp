/*
 * Compares, trims and cuts 8-bit text byte by byte. The C library's character functions are asked
 * only about bytes below 0x80, so the halves of double-byte characters from 0x80 up are neither
 * folded nor trimmed.
 */
#include "framework/stringhelpers.h"

#include <cctype>

namespace {

bool isAsciiLetter(unsigned char c) {
    return c < 0x80 && std::isalpha(c);
}

} // namespace

bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i];
        unsigned char y = b[i];
        if (x != y && !(isAsciiLetter(x) && isAsciiLetter(y) && std::toupper(x) == std::toupper(y)))
            return false;
    }
    return true;
}

std::string TrimRight(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) < 0x80 &&
           std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return std::string(text.substr(0, end));
}

std::string RightPart(std::string_view text, size_t n) {
    // The length test also keeps the subtraction from wrapping below zero.
    return std::string(text.size() <= n ? text : text.substr(text.size() - n));
}
