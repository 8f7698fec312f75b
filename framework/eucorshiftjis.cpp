#include "framework/eucorshiftjis.h"

#include "framework/japanesecodedetector.h"

namespace {

constexpr unsigned char kKanaPrefix = 0x8E;
constexpr unsigned char kSupplementaryPrefix = 0x8F;
// Lead bytes of the rows of symbols, letters, digits and kana.
constexpr unsigned char kLastKanaRow = 0xA5;

bool isEucByte(unsigned char b) {
    return b >= 0xA1 && b <= 0xFE;
}

// The `length` bytes of one EUC-JP character at p, whose first byte is beyond ASCII.
bool isEucCharacter(const unsigned char* p, size_t length) {
    if (p[0] == kKanaPrefix)
        return p[1] >= 0xA1 && p[1] <= 0xDF;
    if (p[0] != kSupplementaryPrefix && !isEucByte(p[0]))
        return false;
    for (size_t k = 1; k < length; ++k)
        if (!isEucByte(p[k]))
            return false;
    return true;
}

// True when every byte beyond ASCII belongs to an EUC-JP character (the last
// one may be cut off) and at least half of those characters are kana or
// punctuation.
bool readsAsKanaEuc(const unsigned char* p, size_t count) {
    size_t characters = 0;
    size_t kana = 0;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char lead = p[i];
        if (lead < 0x80)
            continue;
        const size_t length = lead == kSupplementaryPrefix ? 3 : 2;
        if (i + length > count)
            break;
        if (!isEucCharacter(p + i, length))
            return false;
        ++characters;
        if (lead == kKanaPrefix || lead <= kLastKanaRow)
            ++kana;
        i += length - 1;
    }
    return characters > 0 && kana * 2 >= characters;
}

} // namespace

JapaneseCodeType DecideEucOrShiftJis(const char* bytes, size_t count) {
    JapaneseCodeDetector detector;
    if (detector.Feed(bytes, count))
        return detector.Result();
    return readsAsKanaEuc(reinterpret_cast<const unsigned char*>(bytes), count)
               ? kCodeTypeEuc
               : kCodeTypeUndecided;
}
