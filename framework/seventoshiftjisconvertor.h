#pragma once
// ISO-2022-JP (7-bit JIS) to Shift-JIS. CR and LF return to ASCII, so a line
// that is not switched back before its end does not spoil the next one.

#include "framework/realcodetypeconvertor.h"

#include <cstdint>

class SevenToShiftJISConvertor : public RealCodeTypeConvertor {
public:
    size_t Convert(std::string& output, const char* input, size_t count) override;
    size_t Finish(std::string& output) override;

    // The same conversion, handing each Shift-JIS byte or pair to `sink`
    // (a ByteWriter, or a ShiftJisDecoder for UTF-16 straight away).
    template <typename Sink> void ConvertTo(Sink& sink, const char* input, size_t count);
    template <typename Sink> void FinishTo(Sink& sink);

private:
    void reset();

    bool escapePending_ = false;
    bool kanjiMode_ = false;
    bool skipNext_ = false;
    bool firstBytePending_ = false;
    int32_t firstByte_ = -1;
    // ESC ( I: half-width katakana as 7-bit bytes until the next designation.
    bool kanaMode_ = false;
    bool singleByteDesignation_ = false;
};
