#pragma once
// The file that a root's next commit puts in place of the old one, built
// beside it while the root is open: without a name until it is published
// (where the file system allows; otherwise under a hidden temporary name),
// and locked from the start. Streams too large to keep in memory write their
// bytes here at once; the commit adds the compound file's structures after
// them and renames the file over the old one.

#include "platform/storage/filehandle.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>

class PendingFile {
public:
    // Stream bytes lie from here on, in 512-byte sectors after the header.
    static constexpr uint64_t kSectorSize = 512;
    static constexpr uint64_t kDataStart = 512;

    // A new, empty file in the folder of `target`, locked as `lock` says
    // (at least shared, so that it is never taken for a stale one).
    static HRESULT Make(const std::filesystem::path& target, FileLock lock,
                        std::unique_ptr<PendingFile>* file);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::shared_ptr<FileHandle>& handle() const { return handle_; }

    // Writes that may reach past the end of the file so far.
    HRESULT WriteAt(uint64_t offset, std::span<const BYTE> bytes);
    HRESULT CopyFrom(const FileHandle& source, uint64_t sourceOffset, uint64_t length,
                     uint64_t offset);

    // Where the bytes placed so far end, and where the next extent starts.
    uint64_t end() const { return end_; }
    uint64_t NextExtentStart() const;
    // The placed bytes now end at `end`; beyond the old end the file reads as
    // zeros. Moving the end back cuts the file there.
    HRESULT SetEnd(uint64_t end);

    // Flushes the file and gives it `target`'s name, with the permissions of
    // `permissionsOf` when given. With `replace` it takes an existing file's
    // place; otherwise STG_E_FILEALREADYEXISTS when the name is taken.
    HRESULT Publish(const std::filesystem::path& target, bool replace,
                    const struct stat* permissionsOf);

private:
    PendingFile(std::shared_ptr<FileHandle> handle, std::filesystem::path named);

    std::shared_ptr<FileHandle> handle_;
    // The hidden name while it has one.
    std::filesystem::path named_;
    HRESULT Wrote(HRESULT hr, uint64_t end);

    uint64_t end_ = kDataStart;
    // How long the file is.
    uint64_t size_ = 0;
};
