/*
 * Fills the rows of two lookup tables on demand by putting each value of a row through iconv. A
 * row's reader takes the lock, looks at the flag again, writes all 256 entries and sets the flag
 * last, so that lookups in a finished row need no lock. Windows' own single bytes fill gaps iconv
 * leaves.
 */
#include "platform/win/shiftjistable.h"

#include <iconv.h>
#include <mutex>

namespace ShiftJisTable::detail {

char16_t decoding[256][256];
uint16_t encoding[256][256];
std::atomic<bool> decodingRead[256];
std::atomic<bool> encodingRead[256];

namespace {

std::mutex reading;

// The Windows table's single bytes beyond JIS and their characters.
constexpr struct {
    BYTE byte;
    char16_t character;
} kWindowsSingles[] = {
    {0x80, u'\u0080'}, {0xA0, u'\uF8F0'}, {0xFD, u'\uF8F1'}, {0xFE, u'\uF8F2'}, {0xFF, u'\uF8F3'},
};

// One iconv conversion of a few bytes; the number of bytes written, or -1
// when iconv refuses them or leaves some unconverted.
int convert(iconv_t cd, const void* in, size_t inSize, void* out, size_t outSize) {
    // Clears any shift state left by the conversion before, which may have failed midway.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    auto* inPtr = static_cast<char*>(const_cast<void*>(in));
    auto* outPtr = static_cast<char*>(out);
    size_t outLeft = outSize;
    if (iconv(cd, &inPtr, &inSize, &outPtr, &outLeft) == size_t(-1) || inSize != 0)
        return -1;
    return int(outSize - outLeft);
}

// Owns the iconv descriptor; if it could not be opened, every conversion gives -1.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != iconv_t(-1))
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    int operator()(const void* in, size_t inSize, void* out, size_t outSize) const {
        return cd_ == iconv_t(-1) ? -1 : convert(cd_, in, inSize, out, outSize);
    }

private:
    iconv_t cd_;
};

char16_t decode(const Converter& toWide, const BYTE* bytes, size_t count) {
    char16_t unit;
    // Only a result of exactly one UTF-16 unit counts.
    if (toWide(bytes, count, &unit, sizeof unit) != int(sizeof unit))
        return kNoCharacter;
    return unit;
}

} // namespace

void ReadDecodingRow(BYTE row) {
    std::lock_guard lock(reading);
    // Another thread may have filled the row while this one waited; the lock already orders the
    // accesses, so relaxed is enough.
    if (decodingRead[row].load(std::memory_order_relaxed))
        return;
    const Converter toWide("UTF-16LE", "CP932");
    for (unsigned second = 0; second < 256; ++second) {
        char16_t& character = decoding[row][second];
        if (row == 0) {
            const BYTE single = BYTE(second);
            character = IsLeadByte(single) ? kNoCharacter : decode(toWide, &single, 1);
            for (const auto& windows : kWindowsSingles)
                if (windows.byte == single && character == kNoCharacter)
                    character = windows.character;
        } else {
            const BYTE pair[] = {row, BYTE(second)};
            // A row such as 0x41, which is no lead byte, is filled without asking iconv.
            character = IsLeadByte(row) ? decode(toWide, pair, 2) : kNoCharacter;
        }
    }
    // Pairs with the acquire load in Single and Pair: whoever sees true sees the whole row.
    decodingRead[row].store(true, std::memory_order_release);
}

void ReadEncodingRow(BYTE row) {
    std::lock_guard lock(reading);
    if (encodingRead[row].load(std::memory_order_relaxed))
        return;
    const Converter fromWide("CP932", "UTF-16LE");
    for (unsigned low = 0; low < 256; ++low) {
        const char16_t unit = char16_t(row << 8 | low);
        BYTE bytes[4];
        // Half of a surrogate pair is no character by itself.
        const int n = unit >= 0xD800 && unit < 0xE000
                          ? -1
                          : fromWide(&unit, sizeof unit, bytes, sizeof bytes);
        uint16_t& encoded = encoding[row][low];
        // U+3042 gives the bytes 0x82 and 0xA0, stored as 0x82A0.
        encoded = n == 1 ? bytes[0] : n == 2 ? uint16_t(bytes[0] << 8 | bytes[1]) : kNotEncodable;
        for (const auto& windows : kWindowsSingles)
            if (windows.character == unit && encoded == kNotEncodable)
                encoded = windows.byte;
    }
    encodingRead[row].store(true, std::memory_order_release);
}

} // namespace ShiftJisTable::detail
