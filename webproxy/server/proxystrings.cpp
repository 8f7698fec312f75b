/*
 * Cuts, trims, recases and compares narrow and wide text by ASCII rules that no locale changes.
 * Most exported functions are thin: the templates upper, lower and mid serve both character
 * widths, so the narrow and wide forms behave alike.
 */
#include "webproxy/server/proxystrings.h"

namespace {

bool isWhiteSpace(unsigned char c) {
    // The range from tab to carriage return, codes 9 to 13, also holds line feed, vertical tab and
    // form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

template <class Char> Char upper(Char c) {
    return c >= 'a' && c <= 'z' ? Char(c - 'a' + 'A') : c;
}

template <class Char> Char lower(Char c) {
    return c >= 'A' && c <= 'Z' ? Char(c - 'A' + 'a') : c;
}

template <class String> String mid(const String& text, size_t i) {
    // substr throws when i is past the end, so that case is answered first.
    if (i >= text.size())
        return String();
    // The search begins at i itself: a NUL there gives an empty text, while "cd" after a NUL is
    // reached with its own index.
    size_t end = text.find(typename String::value_type(0), i);
    return text.substr(i, end == String::npos ? String::npos : end - i);
}

} // namespace

std::string TrimLeft(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isWhiteSpace(static_cast<unsigned char>(text[i])))
        ++i;
    // For nothing but white space i equals the size, and substr gives an empty text.
    return text.substr(i);
}

std::string Left(const std::string& text, size_t n) {
    return text.substr(0, n);
}

std::u16string LeftW(const std::u16string& text, size_t n) {
    return text.substr(0, n);
}

std::string Right(const std::string& text, size_t n) {
    return RightPart(text, n);
}

std::string Mid(const std::string& text, size_t i) {
    return mid(text, i);
}

std::u16string MidW(const std::u16string& text, size_t i) {
    return mid(text, i);
}

void ToUpper(std::string& text, size_t first) {
    for (size_t i = first; i < text.size(); ++i)
        text[i] = upper(text[i]);
}

void ToLower(std::string& text, size_t first) {
    for (size_t i = first; i < text.size(); ++i)
        text[i] = lower(text[i]);
}

void ToUpperW(std::u16string& text, size_t first) {
    for (size_t i = first; i < text.size(); ++i)
        text[i] = upper(text[i]);
}

void ToLowerW(std::u16string& text, size_t first) {
    for (size_t i = first; i < text.size(); ++i)
        text[i] = lower(text[i]);
}

bool EqualNoCaseW(const char16_t* a, int countA, const char16_t* b, int countB) {
    auto length = [](const char16_t* s) {
        int n = 0;
        while (s[n])
            ++n;
        return n;
    };
    if (countA < 0)
        countA = length(a);
    if (countB < 0)
        countB = length(b);
    // Equal lengths keep the loop inside both texts.
    if (countA != countB)
        return false;
    for (int i = 0; i < countA; ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
    // The size check comes first because the subtraction below would wrap around for a longer
    // suffix.
    return text.size() >= suffix.size() &&
           EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}
