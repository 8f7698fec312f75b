#include "webproxy/markup/utf8direct.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// The number of leading bytes below 0x80.
size_t asciiRun(const unsigned char* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & kHighBits)
            break;
    }
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

bool AppendWellFormedUtf8(std::string_view bytes, std::u16string& text) {
    const size_t had = text.size();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    // UTF-16 never takes more units than UTF-8 takes bytes.
    text.resize(had + n);
    char16_t* out = text.data() + had;
    size_t i = 0;
    while (i < n) {
        const size_t run = asciiRun(p + i, n - i);
        for (size_t k = 0; k < run; ++k)
            out[k] = p[i + k];
        out += run;
        i += run;
        if (i == n)
            break;
        const unsigned lead = p[i];
        uint32_t c = 0;
        size_t length = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        } else {
            text.resize(had);
            return false;
        }
        if (n - i < length) {
            text.resize(had);
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            if (!isContinuation(p[i + k])) {
                text.resize(had);
                return false;
            }
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        // No overlong forms, surrogates or code points past U+10FFFF.
        const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
        if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            text.resize(had);
            return false;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            *out++ = char16_t(0xD800 + (c >> 10));
            *out++ = char16_t(0xDC00 + (c & 0x3FF));
        } else {
            *out++ = char16_t(c);
        }
        i += length;
    }
    text.resize(size_t(out - text.data()));
    return true;
}

bool AppendUtf8OfWellFormed(std::u16string_view text, std::string& bytes) {
    const size_t had = bytes.size();
    const size_t n = text.size();
    // At most 3 bytes a unit (a pair of 2 units takes 4).
    bytes.resize(had + 3 * n);
    auto* out = reinterpret_cast<unsigned char*>(bytes.data() + had);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t unit = text[i];
        if (unit < 0x80) {
            *out++ = static_cast<unsigned char>(unit);
        } else if (unit < 0x800) {
            *out++ = static_cast<unsigned char>(0xC0 | (unit >> 6));
            *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
        } else if (unit < 0xD800 || unit > 0xDFFF) {
            *out++ = static_cast<unsigned char>(0xE0 | (unit >> 12));
            *out++ = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
        } else {
            const uint32_t low = i + 1 < n ? text[i + 1] : 0;
            if (unit >= 0xDC00 || low < 0xDC00 || low > 0xDFFF) {
                bytes.resize(had);
                return false;
            }
            const uint32_t c = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            *out++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *out++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            ++i;
        }
    }
    bytes.resize(size_t(out - reinterpret_cast<unsigned char*>(bytes.data())));
    return true;
}
