#pragma once
// Checked writing of a workspace stream through a buffer: a stream of
// millions of small fields (the word records) costs one write of the
// stream per buffer full, not one per field. Finish writes what is left;
// failures are thrown as the checked writes of checkedstream.h throw them,
// a stream that would pass 4 GB as STG_E_MEDIUMFULL.

#include "platform/storage/stream.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class StreamWriter {
public:
    static constexpr size_t kBufferBytes = size_t(1) << 20;

    explicit StreamWriter(Stream& stream);
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

    void Write(const void* bytes, size_t count);
    void WriteLong(uint32_t value);
    // The characters and one zero character.
    void WriteWideString(std::u16string_view text);
    // Writes what the buffer holds.
    void Finish();

private:
    Stream& stream_;
    std::vector<uint8_t> buffer_;
    uint64_t written_ = 0;
};
