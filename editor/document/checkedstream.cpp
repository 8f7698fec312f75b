/*
 * Wraps the raw stream calls so that failed results and short transfers both end as an
 * HResultException. The number and string functions build on ReadStreamChecked, WriteStreamChecked
 * and SeekTo, and each reader leaves the stream just behind what it consumed, so that values can
 * be read one after another.
 */
#include "editor/document/checkedstream.h"

#include "platform/com/hresultexception.h"

#include <array>

namespace {

constexpr DWORD kOpenMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kCreateMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE;

// Characters looked at per read while a wide string's end is sought.
constexpr size_t kStringChunk = 128;

uint64_t SeekTo(Stream& stream, LONGLONG move, DWORD origin) {
    ULONGLONG position = 0;
    ThrowIfFailed(stream.Seek(move, origin, &position));
    return position;
}

} // namespace

std::shared_ptr<Stream> OpenWorkspaceStream(Storage& storage, const char16_t* name) {
    std::shared_ptr<Stream> stream;
    ThrowIfFailed(storage.OpenStream(name, kOpenMode, &stream));
    return stream;
}

std::shared_ptr<Stream> CreateWorkspaceStream(Storage& storage, const char16_t* name) {
    std::shared_ptr<Stream> stream;
    ThrowIfFailed(storage.CreateStream(name, kCreateMode, &stream));
    return stream;
}

void ReadStreamChecked(Stream& stream, void* buffer, ULONG count) {
    if (count == 0)
        return;
    ULONG read = 0;
    ThrowIfFailed(stream.Read(buffer, count, &read));
    // A read that meets the end of the stream can still return a success code, so the count has to
    // be compared as well.
    if (read < count)
        throw HResultException(CONVERT10_E_STG_FMT);
}

void WriteStreamChecked(Stream& stream, const void* buffer, ULONG count) {
    ULONG written = 0;
    ThrowIfFailed(stream.Write(buffer, count, &written));
    if (written < count)
        throw HResultException(CONVERT10_E_STG_FMT);
}

ULONG GetStreamPosition(Stream& stream) {
    return static_cast<ULONG>(SeekTo(stream, 0, STREAM_SEEK_CUR));
}

void SetStreamPosition(Stream& stream, ULONG position, DWORD origin) {
    // The unsigned position widens to a move of 0 or more, so this cannot step backwards from the
    // current position or the end.
    SeekTo(stream, LONGLONG(position), origin);
}

std::u16string ReadWideStringFromStream(Stream& stream) {
    // Read in chunks rather than one character at a time; whatever was read
    // past the zero character is given back by seeking.
    std::u16string text;
    std::array<BYTE, kStringChunk * 2> chunk;
    for (;;) {
        ULONG read = 0;
        ThrowIfFailed(stream.Read(chunk.data(), ULONG(chunk.size()), &read));
        // An odd last byte is left out here; the read was then short, so the check below the loop
        // throws unless a zero came first.
        const size_t characters = read / 2;
        for (size_t i = 0; i < characters; ++i) {
            const char16_t c = char16_t(chunk[2 * i] | (chunk[2 * i + 1] << 8));
            if (c == 0) {
                // Moves back over what belongs to the next value. For "ab", its zero and a 4-byte
                // number, 10 bytes are read and the zero is at i = 2, so the move is 6 - 10 = -4.
                SeekTo(stream, LONGLONG(2 * (i + 1)) - LONGLONG(read), STREAM_SEEK_CUR);
                return text;
            }
            text.push_back(c);
        }
        // A short chunk without a zero means the stream has ended. A full one holds an even number
        // of bytes, so no character is split between chunks.
        if (read < chunk.size())
            throw HResultException(CONVERT10_E_STG_FMT);
    }
}

void WriteWideStringToStream(Stream& stream, std::u16string_view text) {
    std::vector<BYTE> bytes;
    bytes.reserve(2 * (text.size() + 1));
    for (char16_t c : text) {
        bytes.push_back(BYTE(c & 0xFF));
        bytes.push_back(BYTE(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    // Tested before the cast to ULONG, which would drop the high bits of the size.
    if (bytes.size() > 0xFFFFFFFFu)
        throw HResultException(STG_E_MEDIUMFULL);
    WriteStreamChecked(stream, bytes.data(), ULONG(bytes.size()));
}

std::vector<std::u16string> ReadWideStringList(Stream& stream) {
    const uint32_t count = ReadStreamLong(stream);
    // Even an empty string takes the two bytes of its zero. Checking this first keeps a damaged
    // count from reaching reserve.
    CheckStreamHolds(stream, count, 2);
    std::vector<std::u16string> strings;
    strings.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        strings.push_back(ReadWideStringFromStream(stream));
    return strings;
}

uint32_t ReadStreamLong(Stream& stream) {
    std::array<BYTE, 4> bytes;
    ReadStreamChecked(stream, bytes.data(), ULONG(bytes.size()));
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

void WriteStreamLong(Stream& stream, uint32_t value) {
    const std::array<BYTE, 4> bytes = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16),
                                       BYTE(value >> 24)};
    WriteStreamChecked(stream, bytes.data(), ULONG(bytes.size()));
}

uint64_t StreamBytesLeft(Stream& stream) {
    const uint64_t position = SeekTo(stream, 0, STREAM_SEEK_CUR);
    const uint64_t end = SeekTo(stream, 0, STREAM_SEEK_END);
    SeekTo(stream, LONGLONG(position), STREAM_SEEK_SET);
    // A position can lie beyond the end; the unsigned difference would then wrap, so 0 is
    // returned.
    return end > position ? end - position : 0;
}

void CheckStreamHolds(Stream& stream, uint64_t count, uint64_t bytesEach) {
    // Dividing avoids the overflow that count * bytesEach could have. With 4 bytes left, 2 items
    // of 3 bytes fail because 4 / 3 = 1.
    if (bytesEach != 0 && count > StreamBytesLeft(stream) / bytesEach)
        throw HResultException(CONVERT10_E_STG_FMT);
}
