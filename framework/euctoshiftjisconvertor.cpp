/*
 * Converts EUC-JP to Shift-JIS byte by byte, in buffers that may end inside a character. ConvertTo
 * keeps the unfinished part in the members and goes on with it at the next call; FinishTo must
 * follow the last buffer to report a character that was cut off. Both write to a sink, so the same
 * code yields bytes or feeds a decoder.
 */
#include "framework/euctoshiftjisconvertor.h"

#include "framework/jistosjis.h"
#include "platform/win/shiftjisdecoder.h"

namespace {

constexpr unsigned char kKanaPrefix = 0x8E;
constexpr unsigned char kSupplementaryPrefix = 0x8F;
// What Shift-JIS decoding gives for a character it lacks: U+30FB.
constexpr BYTE kReplacement[] = {0x81, 0x45};

bool isEucByte(unsigned char b) {
    return b >= 0xA1 && b <= 0xFE;
}

// A lead byte and the byte after it: a JIS X 0208 character, or both bytes
// unchanged when the second cannot end one.
template <typename Sink> void writePair(Sink& sink, BYTE lead, BYTE b) {
    // Taking 0x80 off both bytes gives the JIS code: 0xA4 0xA2 becomes 0x24 0x22, which is 0x82
    // 0xA0 in Shift-JIS.
    if (b > 0xA0 && b < 0xFF) {
        auto [s1, s2] = JisToSjis(BYTE(lead - 0x80), BYTE(b - 0x80));
        sink.Pair(s1, s2);
    } else {
        sink.Pair(lead, b);
    }
}

} // namespace

void EUCToShiftJISConvertor::reset() {
    firstBytePending_ = kanaPending_ = false;
    firstByte_ = -1;
    supplementaryBytesLeft_ = 0;
}

template <typename Sink>
void EUCToShiftJISConvertor::ConvertTo(Sink& sink, const char* input, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const auto b = static_cast<unsigned char>(input[i]);
        if (supplementaryBytesLeft_ > 0) {
            // The count drops only for a valid byte. 0x8F and two such bytes give one replacement;
            // after 0x8F 0x41 the replacement is written too, but 0x41 was not consumed and is
            // converted below as an ordinary character.
            if (isEucByte(b) && --supplementaryBytesLeft_ > 0)
                continue;
            sink.Pair(kReplacement[0], kReplacement[1]);
            const bool consumed = isEucByte(b);
            reset();
            if (consumed)
                continue;
        }
        if (firstBytePending_) {
            writePair(sink, BYTE(firstByte_), b);
            reset();
        } else if (kanaPending_) {
            // 0x8E 0xB1 becomes the single byte 0xB1; a byte outside the katakana range is passed
            // on together with its prefix.
            if (b < 0xA1 || b > 0xDF)
                sink.Pair(kKanaPrefix, b);
            else
                sink.Byte(b);
            reset();
        } else if (b >= 0xA1 && b != 0xFF && i + 1 < count) {
            // The usual case, with both bytes in this buffer. Only a lead byte at the very end of
            // the buffer is kept in firstByte_ for the next call.
            writePair(sink, b, static_cast<unsigned char>(input[++i]));
        } else if (b >= 0xA1 && b != 0xFF) {
            firstBytePending_ = true;
            firstByte_ = b;
        } else if (b == kKanaPrefix) {
            kanaPending_ = true;
        } else if (b == kSupplementaryPrefix) {
            supplementaryBytesLeft_ = 2;
        } else {
            sink.Byte(b);
        }
    }
}

template <typename Sink> void EUCToShiftJISConvertor::FinishTo(Sink& sink) {
    const bool cutOff = firstBytePending_ || kanaPending_ || supplementaryBytesLeft_ > 0;
    // Resets before writing, so the convertor can start on a new text. Whatever was pending, one
    // character stands for it.
    reset();
    if (cutOff)
        sink.Byte(kCutOffCharacter);
}

// The templates are defined in this source file, so a new kind of sink needs its own two lines
// here to link.
template void EUCToShiftJISConvertor::ConvertTo(ByteWriter&, const char*, size_t);
template void EUCToShiftJISConvertor::FinishTo(ByteWriter&);
template void EUCToShiftJISConvertor::ConvertTo(ShiftJisDecoder&, const char*, size_t);
template void EUCToShiftJISConvertor::FinishTo(ShiftJisDecoder&);

size_t EUCToShiftJISConvertor::Convert(std::string& output, const char* input, size_t count) {
    return WriteInto(output, count, [&](ByteWriter& writer) { ConvertTo(writer, input, count); });
}

size_t EUCToShiftJISConvertor::Finish(std::string& output) {
    return WriteInto(output, 0, [&](ByteWriter& writer) { FinishTo(writer); });
}
