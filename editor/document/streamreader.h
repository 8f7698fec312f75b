#pragma once
// Checked reading of a workspace stream through a buffer: a stream of
// millions of small fields (the word records) costs one read of the stream
// per buffer full, not one per field. Failures are thrown as the checked
// reads of checkedstream.h throw them; a stream too short for what is read
// is CONVERT10_E_STG_FMT. The stream is read from its position at the
// making, and nothing else may read it meanwhile.

#include "platform/storage/stream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>

class StreamReader {
public:
    static constexpr size_t kBufferBytes = size_t(1) << 16;

    explicit StreamReader(Stream& stream);
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    void Read(void* buffer, size_t count) {
        // An empty read may come with no buffer at all (an empty list's
        // data()), which memcpy must not see; ReadAcross copies nothing.
        if (count != 0 && size_t(end_ - next_) >= count) {
            std::memcpy(buffer, next_, count);
            next_ += count;
        } else {
            ReadAcross(buffer, count);
        }
    }
    uint32_t ReadLong() {
        uint32_t value;
        Read(&value, sizeof value);
        return value;
    }
    // `count` 32-bit values into `values`.
    void ReadLongs(std::span<uint32_t> values);
    void Skip(uint64_t count);
    std::u16string ReadWideString();

    // The bytes from the reading position to the end.
    uint64_t BytesLeft() const { return left_ + (end_ - next_); }
    // Throws CONVERT10_E_STG_FMT when the rest cannot hold `count` items of
    // at least `bytesEach` bytes: before memory is taken for them.
    void CheckHolds(uint64_t count, uint64_t bytesEach) const {
        if (bytesEach != 0 && count > BytesLeft() / bytesEach)
            ThrowShort();
    }

private:
    // Read, where the buffer holds less than is asked for.
    void ReadAcross(void* buffer, size_t count);
    [[noreturn]] static void ThrowShort();
    // Refills the buffer; false at the end of the stream.
    bool Fill();

    Stream& stream_;
    std::unique_ptr<uint8_t[]> buffer_;
    const uint8_t* next_ = nullptr;
    const uint8_t* end_ = nullptr;
    // Bytes of the stream not read into the buffer yet.
    uint64_t left_ = 0;
};
