/*
 * Gathers small writes in one buffer and hands it on when it is full and more bytes come. Pass is
 * the one way out: to the stream, where the same buffer is used again, or into the list of pieces,
 * where a new buffer takes its place. A stream's last bytes need Finish, as the destructor writes
 * nothing; without a stream, TakePieces collects them.
 */
#include "editor/document/streamwriter.h"

#include "editor/document/checkedstream.h"
#include "platform/com/hresultexception.h"

#include <algorithm>
#include <bit>

static_assert(std::endian::native == std::endian::little,
              "numbers are stored little-endian as they lie in memory");

namespace {

constexpr uint64_t kMostBytes = 0xFFFFFFFFu;

} // namespace

StreamWriter::StreamWriter(Stream& stream, std::function<void(uint64_t bytes)> passed)
    : stream_(&stream), passed_(std::move(passed)) {
    NewBuffer();
}

StreamWriter::StreamWriter() {
    NewBuffer();
}

void StreamWriter::NewBuffer() {
    // Each byte is written before it is passed on.
    buffer_ = std::make_unique_for_overwrite<uint8_t[]>(kBufferBytes);
    next_ = buffer_.get();
    end_ = next_ + kBufferBytes;
}

// Fills the room left before passing the buffer on: with 10 bytes free, a write of 16 puts 10
// here, passes, and puts 6 in the emptied buffer. A buffer filled exactly stays until the next
// byte comes.
void StreamWriter::WriteAcross(const void* bytes, size_t count) {
    const auto* in = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        if (next_ == end_)
            Pass();
        const size_t piece = std::min(count, size_t(end_ - next_));
        std::memcpy(next_, in, piece);
        next_ += piece;
        in += piece;
        count -= piece;
    }
}

void StreamWriter::Pass() {
    const size_t size = size_t(next_ - buffer_.get());
    written_ += size;
    // The total is checked before the write, so the buffer that would pass 0xFFFFFFFF bytes never
    // reaches the stream.
    if (written_ > kMostBytes)
        throw HResultException(STG_E_MEDIUMFULL);
    if (stream_) {
        if (size > 0)
            WriteStreamChecked(*stream_, buffer_.get(), ULONG(size));
        next_ = buffer_.get();
        if (passed_)
            passed_(size);
        return;
    }
    // The piece takes the buffer itself, which leaves next_ and end_ pointing into memory given
    // away until NewBuffer sets them again.
    pieces_.push_back({std::move(buffer_), size});
    NewBuffer();
}

void StreamWriter::WriteWideString(std::u16string_view text) {
    Write(text.data(), text.size() * 2);
    const char16_t zero = 0;
    Write(&zero, 2);
}

void StreamWriter::Finish() {
    if (stream_)
        Pass();
}

void StreamWriter::Restart() {
    // With nothing passed yet the stream is left alone, and rewinding next_ drops what is
    // buffered. SetSize does not move the seek position, so that is set apart.
    if (stream_ && written_ > 0) {
        ThrowIfFailed(stream_->SetSize(0));
        SetStreamPosition(*stream_, 0, STREAM_SEEK_SET);
    }
    pieces_.clear();
    written_ = 0;
    next_ = buffer_.get();
}

std::vector<StreamWriter::Piece> StreamWriter::TakePieces() {
    if (next_ != buffer_.get())
        Pass();
    return std::move(pieces_);
}
