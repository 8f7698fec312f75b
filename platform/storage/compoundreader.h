#pragma once
// Reads a compound file (version 3 or 4) into an element tree. Every
// structure is checked before it is trusted: a damaged or hostile file gives
// an error and no tree, never a partial one, and the work and memory it takes
// are bounded by the file's size. The streams of a file read from disk stay
// there (their extents are checked to lie inside it); those of a file in
// memory are copied out.

#include "platform/storage/element.h"
#include "platform/storage/filehandle.h"
#include "platform/win/hresult.h"

#include <span>
#include <string>

// Storages below storages deeper than this are refused, on reading and on creating.
constexpr int kMaxStorageDepth = 64;

struct CompoundFileContents {
    std::shared_ptr<Element> root;
    int majorVersion = 0;
    int sectorShift = 0;
};

struct CompoundReadOptions {
    // Tests write version 3 files with smaller sectors to reach the format's
    // boundaries sooner; the reader takes such a sector shift (7 to 12) only
    // when asked to.
    int extraSectorShift = 0;
};

// Where a compound file is read from.
class CompoundSource {
public:
    virtual ~CompoundSource() = default;
    virtual uint64_t Size() const = 0;
    // Reads bytes that lie inside Size().
    virtual HRESULT ReadAt(uint64_t offset, void* buffer, size_t count) const = 0;
    // A large stream, whose bytes lie at `extents` (inside Size()).
    virtual StreamData StreamAt(std::vector<FileExtent> extents) const = 0;
};

// A file on disk, as long as `size`.
class FileSource : public CompoundSource {
public:
    FileSource(std::shared_ptr<const FileHandle> file, uint64_t size)
        : file_(std::move(file)), size_(size) {}
    uint64_t Size() const override { return size_; }
    HRESULT ReadAt(uint64_t offset, void* buffer, size_t count) const override {
        return file_->ReadAt(offset, buffer, count);
    }
    StreamData StreamAt(std::vector<FileExtent> extents) const override;

private:
    std::shared_ptr<const FileHandle> file_;
    uint64_t size_;
};

// STG_E_FILEALREADYEXISTS when the bytes are no compound file at all (the
// code the platform gives for that), STG_E_INVALIDHEADER for a version or
// sector size this reader does not know, STG_E_DOCFILECORRUPT for damage,
// STG_E_INSUFFICIENTMEMORY. `problem` tells what was found wrong.
HRESULT ReadCompoundFile(const CompoundSource& source, CompoundFileContents* contents,
                         std::string* problem = nullptr, const CompoundReadOptions& options = {});
HRESULT ReadCompoundFile(std::span<const BYTE> file, CompoundFileContents* contents,
                         std::string* problem = nullptr, const CompoundReadOptions& options = {});
