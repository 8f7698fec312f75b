#pragma once
// Globally unique identifiers of classes and interfaces, with their braced
// registry text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".

#include "platform/win/wintypes.h"

#include <compare>
#include <functional>
#include <string>
#include <string_view>

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
    friend constexpr auto operator<=>(const GUID&, const GUID&) = default;
};
static_assert(sizeof(GUID) == 16);

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr GUID GUID_NULL{};

// Length of the braced text form, without a terminating NUL.
inline constexpr size_t GuidTextLength = 38;

namespace guid_detail {

template <class CharT> constexpr int hexValue(CharT c) {
    if (c >= CharT('0') && c <= CharT('9'))
        return int(c - CharT('0'));
    if (c >= CharT('a') && c <= CharT('f'))
        return int(c - CharT('a')) + 10;
    if (c >= CharT('A') && c <= CharT('F'))
        return int(c - CharT('A')) + 10;
    return -1;
}

// Reads `digits` hex digits at `pos`, moving past them; false on a non-digit.
template <class CharT>
constexpr bool readHex(std::basic_string_view<CharT> text, size_t& pos, int digits,
                       uint32_t& value) {
    value = 0;
    for (int i = 0; i < digits; ++i, ++pos) {
        int v = hexValue(text[pos]);
        if (v < 0)
            return false;
        value = (value << 4) | uint32_t(v);
    }
    return true;
}

template <class CharT>
constexpr bool expect(std::basic_string_view<CharT> text, size_t& pos, char c) {
    return text[pos++] == CharT(c);
}

// Only the exact braced form is accepted: no blanks, no missing braces or
// hyphens, hex digits of either case.
template <class CharT> constexpr bool parse(std::basic_string_view<CharT> text, GUID& out) {
    if (text.size() != GuidTextLength)
        return false;
    size_t pos = 0;
    uint32_t v = 0;
    GUID g{};
    if (!expect(text, pos, '{') || !readHex(text, pos, 8, v))
        return false;
    g.Data1 = v;
    if (!expect(text, pos, '-') || !readHex(text, pos, 4, v))
        return false;
    g.Data2 = WORD(v);
    if (!expect(text, pos, '-') || !readHex(text, pos, 4, v))
        return false;
    g.Data3 = WORD(v);
    if (!expect(text, pos, '-'))
        return false;
    for (int i = 0; i < 8; ++i) {
        if (i == 2 && !expect(text, pos, '-'))
            return false;
        if (!readHex(text, pos, 2, v))
            return false;
        g.Data4[i] = BYTE(v);
    }
    if (!expect(text, pos, '}'))
        return false;
    out = g;
    return true;
}

} // namespace guid_detail

// A GUID written in the source as its braced text; malformed text does not compile.
consteval GUID MakeGuid(std::string_view text) {
    GUID g{};
    if (!guid_detail::parse(text, g))
        throw "malformed GUID text";
    return g;
}

// Parses the braced text form; false (and `*out` untouched) for anything else.
bool GuidFromString(std::u16string_view text, GUID* out);
bool GuidFromString(std::string_view text, GUID* out);

// The braced text form with upper-case hex digits.
std::u16string GuidToString(REFGUID guid);

// Writes the braced form and its NUL into `text`; returns the characters
// written including the NUL, or 0 when `capacity` is too small.
int StringFromGUID2(REFGUID guid, LPWSTR text, int capacity);

// A new random GUID (version 4) from the system's random source; E_FAIL
// when that cannot be read.
HRESULT CoCreateGuid(GUID* guid);

template <> struct std::hash<GUID> { size_t operator()(const GUID& g) const noexcept; };
