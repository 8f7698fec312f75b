#pragma once
// The bytes of a stream: held in memory, or lying in a file as extents (runs
// of bytes, each starting at a sector) that are read when asked for. A
// stream read from a file stays in it until it is changed, so opening a
// large document takes no memory for its streams.

#include "platform/storage/filehandle.h"

#include <memory>
#include <vector>

struct FileExtent {
    uint64_t offset = 0;
    uint64_t length = 0;
    uint64_t end() const { return offset + length; }
};

class StreamData {
public:
    StreamData() = default;
    StreamData(std::vector<BYTE> bytes) : memory_(std::move(bytes)) {}
    StreamData(std::shared_ptr<const FileHandle> file, std::vector<FileExtent> extents);

    uint64_t size() const { return file_ ? fileSize_ : memory_.size(); }
    bool InMemory() const { return !file_; }

    // Up to `count` bytes from `offset`, fewer at the end.
    HRESULT Read(uint64_t offset, void* buffer, size_t count, size_t* read) const;
    HRESULT ReadAll(std::vector<BYTE>* bytes) const;

    // In memory.
    std::vector<BYTE>& memory() { return memory_; }
    // In a file.
    const std::shared_ptr<const FileHandle>& file() const { return file_; }
    const std::vector<FileExtent>& extents() const { return extents_; }
    // The extents change; their lengths make the size.
    std::vector<FileExtent>& extents() { return extents_; }
    void ExtentsChanged();
    // The extent that holds the byte at `offset` (below size()), and where
    // in the stream that extent starts; found without walking the extents
    // before it, so small reads of a stream in many pieces stay cheap.
    struct ExtentAt {
        size_t index;
        uint64_t start;
    };
    ExtentAt FindExtent(uint64_t offset) const;

private:
    std::vector<BYTE> memory_;
    std::shared_ptr<const FileHandle> file_;
    std::vector<FileExtent> extents_;
    // Where each extent starts in the stream.
    std::vector<uint64_t> starts_;
    uint64_t fileSize_ = 0;
};

// The same bytes, wherever they lie; false when either cannot be read.
bool SameStreamBytes(const StreamData& a, const StreamData& b);
