#pragma once
// A stream inside a compound file, with the methods and results of IStream.
// It reads its bytes where they lie (memory, the file it was read from, or
// the file being built for the next commit); what it writes reaches the
// file when the root storage commits.

#include "platform/storage/docfile.h"
#include "platform/storage/storagetypes.h"
#include "platform/win/hresult.h"

// Version 3 files keep 32-bit stream sizes.
constexpr ULONGLONG kMaxStreamSize = 0xFFFFFFFF;

class Stream {
public:
    // Made by Storage::CreateStream and Storage::OpenStream.
    Stream(std::shared_ptr<Docfile> docfile, std::shared_ptr<Element> element, DWORD mode);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Reads up to `count` bytes from the position; fewer at the end, and S_OK.
    HRESULT Read(void* buffer, ULONG count, ULONG* read);
    // Writes at the position, growing the stream (a gap reads as zeros).
    HRESULT Write(const void* buffer, ULONG count, ULONG* written);
    // STREAM_SEEK_SET, _CUR or _END; a position before the start fails.
    HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition);
    HRESULT SetSize(ULONGLONG size);
    // Streams are direct: their changes are part of the root's transaction.
    HRESULT Commit(DWORD flags);
    HRESULT Stat(ElementStat* stat, DWORD flags);

private:
    HRESULT CheckUsable() const;

    std::shared_ptr<Docfile> docfile_;
    std::shared_ptr<Element> element_;
    DWORD mode_;
    ULONGLONG position_ = 0;
};
