#pragma once
// A converter of one Japanese encoding into Shift-JIS that keeps partial
// sequences between calls, so a character split between two writes still
// converts.

#include <cstddef>
#include <string>

class RealCodeTypeConvertor {
public:
    virtual ~RealCodeTypeConvertor() = default;
    // Appends the Shift-JIS form of `count` bytes to `output` and returns the
    // number of bytes appended.
    virtual size_t Convert(std::string& output, const char* input, size_t count) = 0;
    // At the end of the input: appends what stands for a character the end cut
    // off, and returns the number of bytes appended.
    virtual size_t Finish(std::string& output) = 0;

protected:
    // A Shift-JIS lead byte with no trail: decoding turns it into the
    // replacement character instead of losing the cut-off character.
    static constexpr char kCutOffCharacter = char(0x81);
};
