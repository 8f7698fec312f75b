#include "framework/seventoshiftjisconvertor.h"

#include "framework/jistosjis.h"

namespace {

constexpr unsigned char kEsc = 0x1B;

} // namespace

void SevenToShiftJISConvertor::reset() {
    escapePending_ = kanjiMode_ = skipNext_ = firstBytePending_ = false;
    kanaMode_ = singleByteDesignation_ = false;
    firstByte_ = -1;
}

size_t SevenToShiftJISConvertor::Convert(std::string& output, const char* input, size_t count) {
    OutputRoom room(output, count);
    char*& out = room.next;
    for (size_t i = 0; i < count; ++i) {
        const auto b = static_cast<unsigned char>(input[i]);
        if (escapePending_) {
            escapePending_ = false;
            if (b == '$' || b == '(') {
                kanjiMode_ = b == '$';
                singleByteDesignation_ = b == '(';
                kanaMode_ = false;
                skipNext_ = true;
            }
        } else if (firstBytePending_ && (b == '\n' || b == '\r')) {
            *out++ = kCutOffCharacter; // the line ended inside a character
            reset();
            *out++ = char(b);
        } else if (firstBytePending_) {
            auto [s1, s2] = JisToSjis(BYTE(firstByte_), b);
            *out++ = char(s1);
            *out++ = char(s2);
            kanjiMode_ = true;
            firstBytePending_ = false;
            firstByte_ = -1;
        } else if (b == '\n' || b == '\r') {
            reset();
            *out++ = char(b);
        } else if (skipNext_) {
            skipNext_ = false; // the designation's final byte
            kanaMode_ = singleByteDesignation_ && b == 'I';
            singleByteDesignation_ = false;
        } else if (b == kEsc) {
            escapePending_ = true;
        } else if (kanjiMode_) {
            kanjiMode_ = false;
            firstByte_ = b;
            firstBytePending_ = true;
        } else if (kanaMode_ && b >= 0x21 && b <= 0x5F) {
            *out++ = char(b + 0x80);
        } else {
            *out++ = char(b);
            escapePending_ = kanjiMode_ = skipNext_ = firstBytePending_ = false;
            firstByte_ = -1;
        }
    }
    return room.Close();
}

size_t SevenToShiftJISConvertor::Finish(std::string& output) {
    const bool cutOff = firstBytePending_;
    reset();
    if (!cutOff)
        return 0;
    output += kCutOffCharacter;
    return 1;
}
