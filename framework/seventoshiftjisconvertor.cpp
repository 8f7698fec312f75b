/*
 * Turns 7-bit JIS into Shift-JIS with flags that survive between calls, so an escape sequence or a
 * character may be split across two inputs. Escapes choose the mode, and the mode decides whether
 * bytes are paired, raised to katakana or passed on. FinishTo must follow the last input to mark a
 * character left half read; it also clears the state for new text.
 */
#include "framework/seventoshiftjisconvertor.h"

#include "framework/jistosjis.h"
#include "platform/win/shiftjisdecoder.h"

namespace {

constexpr unsigned char kEsc = 0x1B;

} // namespace

void SevenToShiftJISConvertor::reset() {
    escapePending_ = kanjiMode_ = skipNext_ = firstBytePending_ = false;
    kanaMode_ = singleByteDesignation_ = false;
    firstByte_ = -1;
}

template <typename Sink>
void SevenToShiftJISConvertor::ConvertTo(Sink& sink, const char* input, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const auto b = static_cast<unsigned char>(input[i]);
        if (escapePending_) {
            escapePending_ = false;
            // Any other escape is dropped together with this byte and the mode stays: a, ESC, x, b
            // gives ab.
            if (b == '$' || b == '(') {
                kanjiMode_ = b == '$';
                singleByteDesignation_ = b == '(';
                kanaMode_ = false;
                skipNext_ = true;
            }
        } else if (firstBytePending_ && (b == '\n' || b == '\r')) {
            sink.Byte(kCutOffCharacter); // the line ended inside a character
            reset();
            sink.Byte(b);
        } else if (firstBytePending_) {
            auto [s1, s2] = JisToSjis(BYTE(firstByte_), b);
            sink.Pair(s1, s2);
            kanjiMode_ = true;
            firstBytePending_ = false;
            firstByte_ = -1;
        } else if (b == '\n' || b == '\r') {
            reset();
            sink.Byte(b);
        } else if (skipNext_) {
            // Tested before kanji mode, which '$' has already switched on; otherwise the B of ESC
            // $ B would be taken for half a character.
            skipNext_ = false; // the designation's final byte
            kanaMode_ = singleByteDesignation_ && b == 'I';
            singleByteDesignation_ = false;
        } else if (b == kEsc) {
            escapePending_ = true;
        } else if (kanjiMode_ && i + 1 < count && input[i + 1] != '\n' && input[i + 1] != '\r') {
            // Both bytes of the character at once; kanji mode stays.
            auto [s1, s2] = JisToSjis(b, BYTE(input[++i]));
            sink.Pair(s1, s2);
        } else if (kanjiMode_) {
            // The second byte is not in this input, or a line end stands in its place. The next
            // byte decides: a line end gives the cut-off mark, another byte completes the pair and
            // turns kanji mode on again.
            kanjiMode_ = false;
            firstByte_ = b;
            firstBytePending_ = true;
        } else if (kanaMode_ && b >= 0x21 && b <= 0x5F) {
            // 0x21-0x5F moves to 0xA1-0xDF, so 0x31 becomes 0xB1.
            sink.Byte(BYTE(b + 0x80));
        } else {
            // Katakana mode is left on, so a space does not end it.
            sink.Byte(b);
            escapePending_ = kanjiMode_ = skipNext_ = firstBytePending_ = false;
            firstByte_ = -1;
        }
    }
}

template <typename Sink> void SevenToShiftJISConvertor::FinishTo(Sink& sink) {
    // Read before reset() clears it.
    const bool cutOff = firstBytePending_;
    reset();
    if (cutOff)
        sink.Byte(kCutOffCharacter);
}

// The template bodies are in this source file, so a new sink type needs its own lines here to
// link.
template void SevenToShiftJISConvertor::ConvertTo(ByteWriter&, const char*, size_t);
template void SevenToShiftJISConvertor::FinishTo(ByteWriter&);
template void SevenToShiftJISConvertor::ConvertTo(ShiftJisDecoder&, const char*, size_t);
template void SevenToShiftJISConvertor::FinishTo(ShiftJisDecoder&);

size_t SevenToShiftJISConvertor::Convert(std::string& output, const char* input, size_t count) {
    return WriteInto(output, count, [&](ByteWriter& writer) { ConvertTo(writer, input, count); });
}

size_t SevenToShiftJISConvertor::Finish(std::string& output) {
    return WriteInto(output, 0, [&](ByteWriter& writer) { FinishTo(writer); });
}
