#pragma once
// EUC-JP to Shift-JIS: two-byte characters by the JIS arithmetic, half-width
// katakana (0x8E and a byte in 0xA1-0xDF) as their single byte.

#include "framework/realcodetypeconvertor.h"

#include <cstdint>

class EUCToShiftJISConvertor : public RealCodeTypeConvertor {
public:
    size_t Convert(std::string& output, const char* input, size_t count) override;
    size_t Finish(std::string& output) override;

private:
    void reset();

    bool firstBytePending_ = false;
    bool kanaPending_ = false;
    int32_t firstByte_ = -1;
    // Bytes still to come of a JIS X 0212 character (0x8F and two bytes),
    // which Shift-JIS cannot hold.
    int supplementaryBytesLeft_ = 0;
};
