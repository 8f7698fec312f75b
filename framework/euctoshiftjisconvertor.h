#pragma once
// EUC-JP to Shift-JIS: two-byte characters by the JIS arithmetic, half-width
// katakana (0x8E and a byte in 0xA1-0xDF) as their single byte.

#include "framework/realcodetypeconvertor.h"

#include <cstdint>

class EUCToShiftJISConvertor : public RealCodeTypeConvertor {
public:
    size_t Convert(std::string& output, const char* input, size_t count) override;
    size_t Finish(std::string& output) override;

    // The same conversion, handing each Shift-JIS byte or pair to `sink`
    // (a ByteWriter, or a ShiftJisDecoder for UTF-16 straight away).
    template <typename Sink> void ConvertTo(Sink& sink, const char* input, size_t count);
    template <typename Sink> void FinishTo(Sink& sink);

private:
    void reset();

    bool firstBytePending_ = false;
    bool kanaPending_ = false;
    int32_t firstByte_ = -1;
    // Bytes still to come of a JIS X 0212 character (0x8F and two bytes),
    // which Shift-JIS cannot hold.
    int supplementaryBytesLeft_ = 0;
};
