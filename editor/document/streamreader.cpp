/*
 * Feeds small reads from a buffer filled in large pieces. The bytes from next_ to end_ are
 * buffered, left_ counts those still in the stream, and their sum is what BytesLeft gives; Fill
 * and Skip must keep both in step with the stream's position.
 */
#include "editor/document/streamreader.h"

#include "editor/document/checkedstream.h"
#include "platform/com/hresultexception.h"

#include <algorithm>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "numbers are stored little-endian as they lie in memory");

void StreamReader::ThrowShort() {
    throw HResultException(CONVERT10_E_STG_FMT);
}

StreamReader::StreamReader(Stream& stream)
    : stream_(stream), buffer_(std::make_unique_for_overwrite<uint8_t[]>(kBufferBytes)),
      left_(StreamBytesLeft(stream)) {}

bool StreamReader::Fill() {
    if (left_ == 0)
        return false;
    const size_t count = size_t(std::min<uint64_t>(left_, kBufferBytes));
    ReadStreamChecked(stream_, buffer_.get(), ULONG(count));
    left_ -= count;
    next_ = buffer_.get();
    end_ = next_ + count;
    return true;
}

void StreamReader::ReadAcross(void* buffer, size_t count) {
    auto* out = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        // With 3 bytes buffered and 4 asked for, the first pass copies 3, then Fill runs and the
        // second copies 1.
        if (next_ == end_ && !Fill())
            ThrowShort();
        const size_t piece = std::min(count, size_t(end_ - next_));
        std::memcpy(out, next_, piece);
        next_ += piece;
        out += piece;
        count -= piece;
    }
}

void StreamReader::ReadLongs(std::span<uint32_t> values) {
    Read(values.data(), values.size_bytes());
}

void StreamReader::Skip(uint64_t count) {
    // Checked before anything moves, so a Skip that throws leaves the reading position as it was.
    if (count > BytesLeft())
        ThrowShort();
    const uint64_t buffered = uint64_t(end_ - next_);
    if (count <= buffered) {
        next_ += count;
        return;
    }
    count -= buffered;
    next_ = end_;
    // The stream stands at the buffer's end, not at the reading position. With 10 bytes buffered,
    // Skip(25) moves it on by 15.
    const uint64_t position = GetStreamPosition(stream_) + count;
    // Positions of version 3 files fit in 32 bits.
    SetStreamPosition(stream_, ULONG(position), STREAM_SEEK_SET);
    left_ -= count;
}

std::u16string StreamReader::ReadWideString() {
    std::u16string text;
    for (;;) {
        char16_t c;
        Read(&c, 2);
        if (c == 0)
            return text;
        text.push_back(c);
    }
}
