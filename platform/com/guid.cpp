/*
 * Converts GUIDs to and from their braced text and hashes them for unordered containers; parsing
 * is left to the header's guid_detail::parse, and StringFromGUID2 builds on GuidToString.
 */
#include "platform/com/guid.h"

#include <algorithm>
#include <cstring>

bool GuidFromString(std::u16string_view text, GUID* out) {
    return out && guid_detail::parse(text, *out);
}

bool GuidFromString(std::string_view text, GUID* out) {
    return out && guid_detail::parse(text, *out);
}

std::u16string GuidToString(REFGUID guid) {
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    std::u16string text;
    text.reserve(GuidTextLength);
    // Writes `count` hex digits, highest first and with leading zeros: put(0x1A, 4) gives "001A".
    auto put = [&](uint32_t value, int count) {
        for (int shift = (count - 1) * 4; shift >= 0; shift -= 4)
            text += digits[(value >> shift) & 0xF];
    };
    text += u'{';
    put(guid.Data1, 8);
    text += u'-';
    put(guid.Data2, 4);
    text += u'-';
    put(guid.Data3, 4);
    text += u'-';
    for (int i = 0; i < 8; ++i) {
        // Splits the eight bytes into groups of 4 and 12 digits.
        if (i == 2)
            text += u'-';
        put(guid.Data4[i], 2);
    }
    text += u'}';
    return text;
}

int StringFromGUID2(REFGUID guid, LPWSTR text, int capacity) {
    if (!text || capacity < int(GuidTextLength + 1))
        return 0;
    std::u16string s = GuidToString(guid);
    std::copy(s.begin(), s.end(), text);
    text[GuidTextLength] = 0;
    return int(GuidTextLength + 1);
}

size_t std::hash<GUID>::operator()(const GUID& g) const noexcept {
    uint64_t halves[2];
    static_assert(sizeof(halves) == sizeof(GUID));
    std::memcpy(halves, &g, sizeof(GUID));
    // The multiplication keeps two equal halves from cancelling to 0, as a plain XOR would.
    return std::hash<uint64_t>{}(halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull));
}
