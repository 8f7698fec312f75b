#pragma once
// Checked writing of a workspace stream through a buffer: a stream of
// millions of small fields (the word records) costs one write of the
// stream per buffer full, not one per field. Finish writes what is left;
// failures are thrown as the checked writes of checkedstream.h throw them,
// a stream that would pass 4 GB as STG_E_MEDIUMFULL. Made without a stream,
// it keeps all the bytes, a buffer full at a time, for whoever takes them.

#include "platform/storage/stream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class StreamWriter {
public:
    static constexpr size_t kBufferBytes = size_t(1) << 20;

    // The bytes a writer without a stream kept: buffers full, and the last.
    struct Piece {
        std::unique_ptr<uint8_t[]> bytes;
        size_t size = 0;
        std::span<const uint8_t> get() const { return {bytes.get(), size}; }
    };

    // `passed(bytes)`, when given, hears of each buffer full the stream takes.
    explicit StreamWriter(Stream& stream, std::function<void(uint64_t bytes)> passed = {});
    StreamWriter();
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

    void Write(const void* bytes, size_t count) {
        if (count <= size_t(end_ - next_)) {
            std::memcpy(next_, bytes, count);
            next_ += count;
        } else {
            WriteAcross(bytes, count);
        }
    }
    void WriteLong(uint32_t value) { Write(&value, sizeof value); }
    // The characters and one zero character.
    void WriteWideString(std::u16string_view text);
    // Writes what the buffer holds.
    void Finish();
    // Everything written so far goes: the stream is emptied.
    void Restart();
    // Without a stream: all that was written.
    std::vector<Piece> TakePieces();

private:
    // Write, where the buffer has less room than is asked for.
    void WriteAcross(const void* bytes, size_t count);
    // The buffer full goes to the stream, or among the pieces.
    void Pass();
    void NewBuffer();

    Stream* stream_ = nullptr;
    std::function<void(uint64_t bytes)> passed_;
    std::unique_ptr<uint8_t[]> buffer_;
    uint8_t* next_ = nullptr;
    uint8_t* end_ = nullptr;
    uint64_t written_ = 0;
    std::vector<Piece> pieces_;
};

// write(writer) through a writer of `stream`, and what is left written.
template <class Write> void WritingThrough(Stream& stream, Write write) {
    StreamWriter writer(stream);
    write(writer);
    writer.Finish();
}
