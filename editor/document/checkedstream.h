#pragma once
// Checked input and output on the streams of a workspace file: streams opened
// and created with fixed modes, exact byte counts, positions, 32-bit values
// and zero-terminated UTF-16 strings. Every failure is thrown as an
// HResultException; a stream too short for what is read (or a short write)
// is CONVERT10_E_STG_FMT.
//
// Integers are 32-bit little-endian. A wide string is its UTF-16LE
// characters and one zero character, without a length; a string list is a
// count and that many wide strings.

#include "platform/storage/storage.h"
#include "platform/storage/stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// STGM_READ | STGM_SHARE_EXCLUSIVE.
std::shared_ptr<Stream> OpenWorkspaceStream(Storage& storage, const char16_t* name);
// STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE: a stream of that name is replaced.
std::shared_ptr<Stream> CreateWorkspaceStream(Storage& storage, const char16_t* name);

// Nothing is read for a count of 0.
void ReadStreamChecked(Stream& stream, void* buffer, ULONG count);
void WriteStreamChecked(Stream& stream, const void* buffer, ULONG count);
// The low 32 bits of the position.
ULONG GetStreamPosition(Stream& stream);
void SetStreamPosition(Stream& stream, ULONG position, DWORD origin);

std::u16string ReadWideStringFromStream(Stream& stream);
void WriteWideStringToStream(Stream& stream, std::u16string_view text);
std::vector<std::u16string> ReadWideStringList(Stream& stream);

uint32_t ReadStreamLong(Stream& stream);
void WriteStreamLong(Stream& stream, uint32_t value);

// The bytes from the position to the end.
uint64_t StreamBytesLeft(Stream& stream);
// Before memory is taken for `count` items read from the stream: throws
// CONVERT10_E_STG_FMT when the rest of the stream cannot hold them at
// `bytesEach` bytes or more each.
void CheckStreamHolds(Stream& stream, uint64_t count, uint64_t bytesEach);

// Reads an optional stream: `read` gets the stream of that name; a missing
// stream, or anything `read` throws, ends it quietly.
template <class Read> void ReadOptionalStream(Storage& root, const char16_t* name, Read read) {
    try {
        read(*OpenWorkspaceStream(root, name));
    } catch (...) {
    }
}
