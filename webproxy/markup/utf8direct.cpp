/*
 * Converts between UTF-8 bytes and UTF-16, each way in a loop that alternates between a fast run
 * of 7-bit text and one character handled by itself. Reading makes room for the worst case, checks
 * as it writes and cuts the string back to its old length at the first malformed sequence. Writing
 * goes into room the caller provides and keeps one unit of state, high_, between calls. The pieces
 * of a text must therefore pass through the same encoder in order, with Finish after the last.
 */
#include "webproxy/markup/utf8direct.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// 7-bit text, most of any page, goes 16 characters at a time where the
// machine can: each of these returns how many leading characters are 7-bit,
// having written at least those (and, past them, what the caller's room
// allows and overwrites anyway).

size_t widenSevenBit(const unsigned char* p, size_t n, char16_t* out) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // All 16 units are stored before the bytes are tested. This stays in bounds because i + 16
        // <= n and the caller has at least n units of room; what lies past the first high byte is
        // overwritten or cut off later.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
        if (const int high = _mm_movemask_epi8(bytes))
            return i + size_t(__builtin_ctz(unsigned(high)));
    }
#endif
    for (; i < n && p[i] < 0x80; ++i)
        out[i] = p[i];
    return i;
}

size_t narrowSevenBit(const char16_t* p, size_t n, char* out) {
    size_t i = 0;
#if defined(__SSE2__)
    // Eight at a time: most texts that leave a page are short.
    const __m128i zero = _mm_setzero_si128();
    const __m128i highBits = _mm_set1_epi16(int16_t(0xFF80));
    for (; i + 8 <= n; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(units, zero));
        const __m128i sevenBit = _mm_cmpeq_epi16(_mm_and_si128(units, highBits), zero);
        const unsigned mask = unsigned(_mm_movemask_epi8(sevenBit));
        // The mask has two bits per unit, hence the halving: with the third unit not 7-bit, bits 4
        // and 5 are clear, the lowest zero is at 4 and the run is 2.
        if (mask != 0xFFFF)
            return i + size_t(__builtin_ctz(~mask)) / 2;
    }
#endif
    for (; i < n && p[i] < 0x80; ++i)
        out[i] = char(p[i]);
    return i;
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

bool isHighSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

bool isLowSurrogate(uint32_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

char* put(char* out, unsigned value) {
    *out++ = char(static_cast<unsigned char>(value));
    return out;
}

char* putReplacement(char* out) {
    out = put(out, 0xEF);
    out = put(out, 0xBF);
    return put(out, 0xBD);
}

// D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F 98 80. The
// subtractions rely on the callers having checked both halves.
char* putPair(char* out, uint32_t high, uint32_t low) {
    const uint32_t c = 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
    out = put(out, 0xF0 | (c >> 18));
    out = put(out, 0x80 | ((c >> 12) & 0x3F));
    out = put(out, 0x80 | ((c >> 6) & 0x3F));
    return put(out, 0x80 | (c & 0x3F));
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
        const size_t run = widenSevenBit(p + i, n - i, out);
        out += run;
        i += run;
        if (i == n)
            break;
        const unsigned lead = p[i];
        uint32_t c = 0;
        size_t length = 0;
        // C0 and C1 could start nothing but overlong forms, and F5 upwards lies past U+10FFFF, so
        // neither range is taken as a lead. A stray continuation byte ends in the last branch too.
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
        // Must come before the loop below, which would otherwise read past the end of a sequence
        // that is cut off.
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
    // Takes off the units reserved but not needed: C3 A9 reserved two and became one, 0x00E9.
    text.resize(size_t(out - text.data()));
    return true;
}

char* Utf8Encoder::Encode(std::u16string_view text, char* out) {
    const char16_t* p = text.data();
    const size_t n = text.size();
    size_t i = 0;
    // An empty piece leaves the held surrogate waiting. Otherwise p[0] settles it: a low half is
    // consumed with it, and anything else is still encoded below, after the replacement.
    if (high_ != 0 && n > 0) {
        if (isLowSurrogate(p[0])) {
            out = putPair(out, high_, p[0]);
            i = 1;
        } else {
            out = putReplacement(out);
        }
        high_ = 0;
    }
    while (i < n) {
        const size_t run = narrowSevenBit(p + i, n - i, out);
        out += run;
        i += run;
        if (i == n)
            break;
        const uint32_t unit = p[i];
        if (unit < 0x800) {
            out = put(out, 0xC0 | (unit >> 6));
            out = put(out, 0x80 | (unit & 0x3F));
        } else if (!isHighSurrogate(unit) && !isLowSurrogate(unit)) {
            out = put(out, 0xE0 | (unit >> 12));
            out = put(out, 0x80 | ((unit >> 6) & 0x3F));
            out = put(out, 0x80 | (unit & 0x3F));
        } else if (isHighSurrogate(unit) && i + 1 == n) {
            high_ = char16_t(unit); // its low half may come with the next piece
        } else if (isHighSurrogate(unit) && isLowSurrogate(p[i + 1])) {
            out = putPair(out, unit, p[i + 1]);
            ++i;
        } else {
            // Replaces one unit and no more, so D83D D83D DE00 gives U+FFFD and then the whole
            // pair.
            out = putReplacement(out);
        }
        ++i;
    }
    return out;
}

char* Utf8Encoder::Finish(char* out) {
    if (high_ == 0)
        return out;
    // Cleared so that a second Finish adds nothing and the encoder can take a new text.
    high_ = 0;
    return putReplacement(out);
}
