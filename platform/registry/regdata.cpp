/*
 * Converts registry data between the text a user types or reads and the bytes that are stored.
 * RegDataFromText and RegDataToText each choose by type how to treat the data: as a number,
 * hexadecimal bytes, a single text or a list of texts. Typed text that does not fit its type ends
 * in a RegCommandError, while stored numbers of an unexpected size are still shown, as plain
 * hexadecimal. One table, kTypes, supplies both the names shown and the types a user may write.
 */
#include "platform/registry/regdata.h"

#include "platform/registry/registry.h"
#include "platform/win/codepage.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

struct TypeName {
    DWORD type;
    const char* name;
    // Read by WritableRegType alone; RegTypeName ignores it. A type set to true also needs its
    // case in RegDataFromText, or its data is stored as a single text.
    bool writable;
};

constexpr TypeName kTypes[] = {
    {REG_NONE, "REG_NONE", false},           {REG_SZ, "REG_SZ", true},
    {REG_EXPAND_SZ, "REG_EXPAND_SZ", false}, {REG_BINARY, "REG_BINARY", true},
    {REG_DWORD, "REG_DWORD", true},          {REG_DWORD_BIG_ENDIAN, "REG_DWORD_BIG_ENDIAN", false},
    {REG_LINK, "REG_LINK", false},           {REG_MULTI_SZ, "REG_MULTI_SZ", true},
    {REG_QWORD, "REG_QWORD", false},
};

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

DWORD numberFromText(std::string_view text) {
    if (text.empty())
        return 0;
    // The prefix counts only with something after it, so "0x" alone is read as decimal and fails
    // at the x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string_view digits = hex ? text.substr(2) : text;
    const uint64_t base = hex ? 16 : 10;
    uint64_t number = 0;
    for (char c : digits) {
        const int digit = hex ? hexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        // For a real digit this cannot overflow, as number is at most 0xFFFFFFFF before the step.
        // For 4294967296 the last step gives 429496729 * 10 + 6, one above the limit. A digit of
        // -1 becomes a huge unsigned number, but the test below throws before it is used.
        number = number * base + uint64_t(digit);
        if (digit < 0 || number > 0xFFFFFFFFu)
            throw RegCommandError("Invalid REG_DWORD data " + quoted(text) +
                                  ": give a number from 0 to 4294967295, or 0x0 to 0xFFFFFFFF.");
    }
    return DWORD(number);
}

std::vector<BYTE> bytesFromHex(std::string_view text) {
    std::vector<BYTE> bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        // A missing partner counts as a bad digit, so an odd length such as 012 throws instead of
        // reading past the end.
        const int low = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
        if (high < 0 || low < 0)
            throw RegCommandError("Invalid REG_BINARY data " + quoted(text) +
                                  ": give pairs of hexadecimal digits, such as 01FF.");
        bytes.push_back(BYTE(high << 4 | low));
    }
    return bytes;
}

// Writes each unit low byte first, then a null unit: "a" gives 61 00 00 00.
void appendTerminated(std::vector<BYTE>& bytes, std::u16string_view text) {
    for (char16_t unit : text) {
        bytes.push_back(BYTE(unit & 0xFF));
        bytes.push_back(BYTE(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
}

// Stores the texts one after another, each with its terminator, and a last null unit to end the
// list. An empty text skips the loop and leaves just that unit, an empty list.
std::vector<BYTE> multiTextFromText(std::string_view text, std::string_view separator) {
    std::vector<BYTE> bytes;
    if (!text.empty()) {
        for (size_t start = 0;;) {
            const size_t end = text.find(separator, start);
            // With no separator left, end is npos and substr cuts the count at the end of text.
            // After a trailing separator start equals the size, which gives an empty item, so "a|"
            // parted by | is refused.
            const std::string_view item = text.substr(start, end - start);
            // An empty item would end the list where it stands.
            if (item.empty())
                throw RegCommandError("Invalid REG_MULTI_SZ data " + quoted(text) +
                                      ": its texts cannot be empty.");
            appendTerminated(bytes, RegTextFromUtf8(item, "REG_MULTI_SZ data"));
            if (end == std::string_view::npos)
                break;
            start = end + separator.size();
        }
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

std::u16string unitsOf(const std::vector<BYTE>& data) {
    std::u16string text;
    // Testing i + 1 drops an odd last byte and also copes with empty data, where size() - 1 would
    // wrap.
    for (size_t i = 0; i + 1 < data.size(); i += 2)
        text.push_back(char16_t(data[i] | data[i + 1] << 8));
    return text;
}

std::string hexBytes(const std::vector<BYTE>& data) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (BYTE byte : data) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0xF]);
    }
    return text;
}

// The data must hold at least sizeof(Number) bytes; RegDataToText checks the size before it calls.
// The longest text, for eight bytes, takes 41 characters and a null, which fits in 48.
template <typename Number> std::string numberText(const std::vector<BYTE>& data) {
    Number number = 0;
    std::memcpy(&number, data.data(), sizeof number);
    char text[48];
    std::snprintf(text, sizeof text, "0x%llx (%llu)", static_cast<unsigned long long>(number),
                  static_cast<unsigned long long>(number));
    return text;
}

} // namespace

std::string RegTypeName(DWORD type) {
    for (const TypeName& known : kTypes) {
        if (known.type == type)
            return known.name;
    }
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", unsigned(type));
    return text;
}

// Returns nullopt both for unknown names and for known types not marked writable, such as
// REG_QWORD. Sizes are compared first because name may not end in a null.
std::optional<DWORD> WritableRegType(std::string_view name) {
    for (const TypeName& known : kTypes) {
        if (known.writable && name.size() == std::strlen(known.name) &&
            strncasecmp(name.data(), known.name, name.size()) == 0)
            return known.type;
    }
    return std::nullopt;
}

std::u16string RegTextFromUtf8(std::string_view text, const char* what) {
    std::u16string wide;
    if (!MultiByteToWideString(CP_UTF8, MB_ERR_INVALID_CHARS, text, wide))
        throw RegCommandError(std::string("The ") + what + " is not UTF-8 text.");
    return wide;
}

std::string RegTextToUtf8(std::u16string_view text) {
    std::string narrow;
    WideToMultiByteString(CP_UTF8, 0, text, narrow);
    return narrow;
}

std::vector<BYTE> RegDataFromText(DWORD type, std::string_view text, std::string_view separator) {
    switch (type) {
    case REG_DWORD: {
        const DWORD number = numberFromText(text);
        const BYTE* bytes = reinterpret_cast<const BYTE*>(&number);
        return {bytes, bytes + sizeof number};
    }
    case REG_BINARY:
        return bytesFromHex(text);
    case REG_MULTI_SZ:
        return multiTextFromText(text, separator);
    default: {
        std::vector<BYTE> bytes;
        appendTerminated(bytes, RegTextFromUtf8(text, "data"));
        return bytes;
    }
    }
}

std::string RegDataToText(DWORD type, const std::vector<BYTE>& data) {
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        const std::u16string text = unitsOf(data);
        return RegTextToUtf8(std::u16string_view(text).substr(0, text.find(u'\0')));
    }
    case REG_MULTI_SZ: {
        std::u16string text = unitsOf(data);
        // Removing the terminators first keeps them from showing as \0 at the end: a, null, b,
        // null, null becomes a, null, b and then a\0b.
        while (!text.empty() && text.back() == u'\0')
            text.pop_back();
        std::string joined;
        for (size_t start = 0; !text.empty();) {
            const size_t end = text.find(u'\0', start);
            joined += RegTextToUtf8(std::u16string_view(text).substr(start, end - start));
            if (end == std::u16string::npos)
                break;
            joined += "\\0";
            start = end + 1;
        }
        return joined;
    }
    case REG_DWORD:
        if (data.size() == sizeof(uint32_t))
            return numberText<uint32_t>(data);
        break;
    case REG_QWORD:
        if (data.size() == sizeof(uint64_t))
            return numberText<uint64_t>(data);
        break;
    }
    return hexBytes(data);
}
