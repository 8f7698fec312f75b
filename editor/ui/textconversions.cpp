#include "editor/ui/textconversions.h"

#include "platform/com/hresultexception.h"
#include "platform/win/codepage.h"
#include "platform/win/hresult.h"
#include "platform/win/lasterror.h"

#include <array>
#include <climits>
#include <cstring>
#include <new>

namespace {

bool isAnsiCodePage(UINT codePage) {
    return codePage == CP_ACP || codePage == GetACP();
}

// Runs `convert` (buffer, capacity) → units written, first into a buffer of
// `guess` units and, when that is too small, into one of the size it asks for.
template <typename Text, typename Convert> Text convertIntoHeap(size_t guess, Convert convert) {
    try {
        if (guess > size_t(INT_MAX))
            throw HResultException(E_OUTOFMEMORY);
        Text buffer(guess, typename Text::value_type{});
        int n = convert(buffer.data(), int(buffer.size()));
        if (n == 0 && GetLastError() == DWORD(ERROR_INSUFFICIENT_BUFFER)) {
            buffer.assign(size_t(convert(nullptr, 0)), typename Text::value_type{});
            n = buffer.empty() ? 0 : convert(buffer.data(), int(buffer.size()));
        }
        buffer.resize(size_t(n));
        return buffer;
    } catch (const std::bad_alloc&) {
        throw HResultException(E_OUTOFMEMORY);
    }
}

std::string upToFirstZero(std::string bytes) {
    bytes.resize(std::strlen(bytes.c_str()));
    return bytes;
}

int toMultiByte(UINT codePage, std::u16string_view text, char* target, int capacity) {
    return WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), target, capacity,
                               nullptr, nullptr);
}

int toWide(UINT codePage, std::string_view text, char16_t* target, int capacity) {
    return MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), target, capacity);
}

// The characters Unicode counts as white space, whatever the process locale.
bool isWhiteSpace(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

} // namespace

std::string WideToMultiByteInCodePage(std::u16string_view text, UINT codePage) {
    if (text.empty())
        return {};
    if (text.size() <= kFixedConversionLimit && isAnsiCodePage(codePage)) {
        // Two bytes a unit hold any double-byte code page; an ANSI code page
        // that needs more (UTF-8) goes the heap way.
        std::array<char, 2 * kFixedConversionLimit + 2> buffer;
        int n = toMultiByte(CP_ACP, text, buffer.data(), int(2 * text.size() + 2));
        if (n > 0)
            return upToFirstZero(std::string(buffer.data(), size_t(n)));
    }
    // Four bytes a unit hold every code page but the 7-bit JIS ones at their worst.
    return upToFirstZero(
        convertIntoHeap<std::string>(4 * text.size() + 16, [&](char* target, int capacity) {
            return toMultiByte(codePage, text, target, capacity);
        }));
}

std::string WideToMultiByte(std::u16string_view text) {
    return WideToMultiByteInCodePage(text, CP_ACP);
}

std::u16string MultiByteToWideInCodePage(std::string_view text, UINT codePage) {
    if (text.empty())
        return {};
    if (text.size() <= kFixedConversionLimit && isAnsiCodePage(codePage)) {
        std::array<char16_t, kFixedConversionLimit + 1> buffer;
        int n = toWide(CP_ACP, text, buffer.data(), int(text.size() + 1));
        return std::u16string(buffer.data(), size_t(n));
    }
    // No code page makes more units than bytes.
    return convertIntoHeap<std::u16string>(text.size() + 1, [&](char16_t* target, int capacity) {
        return toWide(codePage, text, target, capacity);
    });
}

std::u16string MultiByteToWide(std::string_view text) {
    return MultiByteToWideInCodePage(text, CP_ACP);
}

std::u16string TrimWhitespace(std::u16string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && isWhiteSpace(text[end - 1]))
        --end;
    return std::u16string(text.substr(begin, end - begin));
}
