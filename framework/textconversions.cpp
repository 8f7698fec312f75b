#include "framework/textconversions.h"

#include "platform/com/hresultexception.h"
#include "platform/win/codepage.h"
#include "platform/win/hresult.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// Runs a conversion that appends to `text`, which is first given room for
// `expected` units (pages that stay unwritten cost nothing).
template <typename Text, typename Convert> Text convertInto(size_t expected, Convert convert) {
    Text text;
    try {
        text.reserve(expected);
        if (!convert(text))
            text.clear();
    } catch (const std::bad_alloc&) {
        throw HResultException(E_OUTOFMEMORY);
    } catch (const std::length_error&) {
        throw HResultException(E_OUTOFMEMORY);
    }
    return text;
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
    // Two bytes a unit hold the double-byte code pages; UTF-8 may grow further.
    std::string bytes = convertInto<std::string>(2 * text.size(), [&](std::string& out) {
        return WideToMultiByteString(codePage, 0, text, out);
    });
    bytes.resize(std::strlen(bytes.c_str())); // up to the first zero byte
    return bytes;
}

std::string WideToMultiByte(std::u16string_view text) {
    return WideToMultiByteInCodePage(text, CP_ACP);
}

std::u16string MultiByteToWideInCodePage(std::string_view text, UINT codePage) {
    if (text.empty())
        return {};
    // No code page makes more units than bytes.
    return convertInto<std::u16string>(text.size(), [&](std::u16string& out) {
        return MultiByteToWideString(codePage, 0, text, out);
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
