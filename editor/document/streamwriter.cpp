#include "editor/document/streamwriter.h"

#include "editor/document/checkedstream.h"
#include "platform/com/hresultexception.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "numbers are stored little-endian as they lie in memory");

StreamWriter::StreamWriter(Stream& stream) : stream_(stream) {
    buffer_.reserve(kBufferBytes);
}

void StreamWriter::Write(const void* bytes, size_t count) {
    const auto* in = static_cast<const uint8_t*>(bytes);
    buffer_.insert(buffer_.end(), in, in + count);
    if (buffer_.size() >= kBufferBytes)
        Finish();
}

void StreamWriter::WriteLong(uint32_t value) {
    Write(&value, 4);
}

void StreamWriter::WriteWideString(std::u16string_view text) {
    Write(text.data(), text.size() * 2);
    const char16_t zero = 0;
    Write(&zero, 2);
}

void StreamWriter::Finish() {
    written_ += buffer_.size();
    if (written_ > 0xFFFFFFFFu)
        throw HResultException(STG_E_MEDIUMFULL);
    if (!buffer_.empty())
        WriteStreamChecked(stream_, buffer_.data(), ULONG(buffer_.size()));
    buffer_.clear();
}
