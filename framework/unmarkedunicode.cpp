#include "framework/unmarkedunicode.h"

#include <cstring>

namespace {

constexpr UINT kUtf16 = 1200;
constexpr UINT kUtf16BigEndian = 1201;

// At least one zero byte in this many bytes: a stray zero in an 8-bit text
// makes no UTF-16 of it, while lines of Japanese a few hundred characters
// long still hold the zero halves of their line ends.
constexpr size_t kBytesPerZero = 1024;

bool isHighSurrogate(unsigned unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

bool isLowSurrogate(unsigned unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

// Every surrogate of the units stands in a pair.
bool surrogatesPair(const unsigned char* p, size_t units, bool bigEndian) {
    auto unitAt = [&](size_t i) {
        return bigEndian ? unsigned(p[2 * i] << 8 | p[2 * i + 1])
                         : unsigned(p[2 * i + 1] << 8 | p[2 * i]);
    };
    for (size_t i = 0; i < units; ++i) {
        const unsigned unit = unitAt(i);
        if (isLowSurrogate(unit))
            return false;
        if (isHighSurrogate(unit) && (++i == units || !isLowSurrogate(unitAt(i))))
            return false;
    }
    return true;
}

// The number of continuation bytes after a UTF-8 lead byte and the range
// of the first of them (which rules out overlong forms, surrogates and
// characters beyond U+10FFFF); -1 for a byte that cannot lead.
int continuationsAfter(unsigned char lead, unsigned char& low, unsigned char& high) {
    low = 0x80;
    high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 1;
    if (lead >= 0xE0 && lead <= 0xEF) {
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
        return 2;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
        return 3;
    }
    return -1;
}

// The length of the run of ASCII bytes at p, eight at a time.
size_t asciiRun(const unsigned char* p, size_t left) {
    size_t n = 0;
    for (uint64_t word; left - n >= sizeof word; n += sizeof word) {
        std::memcpy(&word, p + n, sizeof word);
        if (word & 0x8080808080808080ull)
            break;
    }
    while (n < left && p[n] < 0x80)
        ++n;
    return n;
}

} // namespace

UINT UnmarkedUtf16CodePage(const char* bytes, size_t count) {
    auto* p = reinterpret_cast<const unsigned char*>(bytes);
    if (!std::memchr(p, 0, count))
        return 0;
    size_t zeros[2] = {0, 0}; // at even and at odd offsets
    for (size_t i = 0; i + 1 < count; i += 2) {
        zeros[0] += p[i] == 0;
        zeros[1] += p[i + 1] == 0;
    }
    // The zero halves of little-endian units stand at odd offsets.
    const bool bigEndian = zeros[0] > zeros[1];
    const size_t most = zeros[bigEndian ? 0 : 1];
    const size_t fewest = zeros[bigEndian ? 1 : 0];
    if (most == 0 || most * kBytesPerZero < count || fewest * 4 > most ||
        !surrogatesPair(p, count / 2, bigEndian))
        return 0;
    return bigEndian ? kUtf16BigEndian : kUtf16;
}

bool IsUtf8Text(const char* bytes, size_t count) {
    auto* p = reinterpret_cast<const unsigned char*>(bytes);
    bool beyondAscii = false;
    for (size_t i = asciiRun(p, count); i < count; i += asciiRun(p + i, count - i)) {
        unsigned char low, high;
        const int continuations = continuationsAfter(p[i], low, high);
        if (continuations < 0)
            return false;
        size_t k = 1;
        for (; k <= size_t(continuations) && i + k < count; ++k, low = 0x80, high = 0xBF)
            if (p[i + k] < low || p[i + k] > high)
                return false;
        if (k <= size_t(continuations))
            return beyondAscii; // cut off by the end
        beyondAscii = true;
        i += k;
    }
    return beyondAscii;
}
