#include "framework/euctoshiftjisconvertor.h"

#include "framework/jistosjis.h"

namespace {

constexpr unsigned char kKanaPrefix = 0x8E;
constexpr unsigned char kSupplementaryPrefix = 0x8F;
// What Shift-JIS decoding gives for a character it lacks: U+30FB.
constexpr char kReplacement[] = "\x81\x45";

bool isEucByte(unsigned char b) {
    return b >= 0xA1 && b <= 0xFE;
}

// A lead byte and the byte after it: a JIS X 0208 character, or both bytes
// unchanged when the second cannot end one.
char* writePair(char* out, BYTE lead, BYTE b) {
    if (b > 0xA0 && b < 0xFF) {
        auto [s1, s2] = JisToSjis(BYTE(lead - 0x80), BYTE(b - 0x80));
        *out++ = char(s1);
        *out++ = char(s2);
    } else {
        *out++ = char(lead);
        *out++ = char(b);
    }
    return out;
}

} // namespace

void EUCToShiftJISConvertor::reset() {
    firstBytePending_ = kanaPending_ = false;
    firstByte_ = -1;
    supplementaryBytesLeft_ = 0;
}

size_t EUCToShiftJISConvertor::Convert(std::string& output, const char* input, size_t count) {
    OutputRoom room(output, count);
    char*& out = room.next;
    for (size_t i = 0; i < count; ++i) {
        const auto b = static_cast<unsigned char>(input[i]);
        if (supplementaryBytesLeft_ > 0) {
            if (isEucByte(b) && --supplementaryBytesLeft_ > 0)
                continue;
            *out++ = kReplacement[0];
            *out++ = kReplacement[1];
            const bool consumed = isEucByte(b);
            reset();
            if (consumed)
                continue;
        }
        if (firstBytePending_) {
            out = writePair(out, BYTE(firstByte_), b);
            reset();
        } else if (kanaPending_) {
            if (b < 0xA1 || b > 0xDF)
                *out++ = char(kKanaPrefix);
            *out++ = char(b);
            reset();
        } else if (b >= 0xA1 && b != 0xFF && i + 1 < count) {
            out = writePair(out, b, static_cast<unsigned char>(input[++i]));
        } else if (b >= 0xA1 && b != 0xFF) {
            firstBytePending_ = true;
            firstByte_ = b;
        } else if (b == kKanaPrefix) {
            kanaPending_ = true;
        } else if (b == kSupplementaryPrefix) {
            supplementaryBytesLeft_ = 2;
        } else {
            *out++ = char(b);
        }
    }
    return room.Close();
}

size_t EUCToShiftJISConvertor::Finish(std::string& output) {
    const bool cutOff = firstBytePending_ || kanaPending_ || supplementaryBytesLeft_ > 0;
    reset();
    if (!cutOff)
        return 0;
    output += kCutOffCharacter;
    return 1;
}
