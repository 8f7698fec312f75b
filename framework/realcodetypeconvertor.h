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

    // Where the converters' templates put Shift-JIS: bytes at `next`, which
    // has room for them.
    struct ByteWriter {
        char*& next;
        void Byte(unsigned char b) { *next++ = char(b); }
        void Pair(unsigned char first, unsigned char second) {
            *next++ = char(first);
            *next++ = char(second);
        }
    };

protected:
    // Runs `write` (a ByteWriter) with room at the end of `output` for
    // converting `count` bytes; returns the number of bytes it wrote.
    template <typename Write>
    static size_t WriteInto(std::string& output, size_t count, Write write);

    // Room at the end of an output string for converting `count` bytes: no
    // byte makes more than two, plus one held back from an earlier call.
    class OutputRoom {
    public:
        OutputRoom(std::string& output, size_t count) : output_(output), start_(output.size()) {
            output.resize(start_ + 2 * count + 2);
            next = output.data() + start_;
        }
        // Cuts the output to what was written and returns its length.
        size_t Close() {
            output_.resize(size_t(next - output_.data()));
            return output_.size() - start_;
        }

        char* next;

    private:
        std::string& output_;
        size_t start_;
    };

    // A Shift-JIS lead byte with no trail: decoding turns it into the
    // replacement character instead of losing the cut-off character.
    static constexpr unsigned char kCutOffCharacter = 0x81;
};

template <typename Write>
size_t RealCodeTypeConvertor::WriteInto(std::string& output, size_t count, Write write) {
    OutputRoom room(output, count);
    ByteWriter writer{room.next};
    write(writer);
    return room.Close();
}
