#pragma once
// The committed file below a root storage. It is held open, with a lock
// that other processes see (flock), for as long as the storage lives, and
// read where its streams lie when they are read. It is replaced safely: the
// new contents are built in a file beside it (PendingFile), flushed, and only
// then renamed over it, so a failure leaves the old file as it was. Opening
// or saving a file also removes the temporary files that interrupted saves
// of it left behind.

#include "platform/storage/filehandle.h"
#include "platform/storage/pendingfile.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <span>

class StorageFile {
public:
    StorageFile(const StorageFile&) = delete;
    StorageFile& operator=(const StorageFile&) = delete;

    // An existing file, for reading or for reading and writing.
    // STG_E_LOCKVIOLATION when another holder's lock is in the way.
    static HRESULT Open(const std::filesystem::path& path, bool write, FileLock lock,
                        std::unique_ptr<StorageFile>* file);

    // A new file holding `bytes`; STG_E_FILEALREADYEXISTS when the path is taken.
    static HRESULT Create(const std::filesystem::path& path, std::span<const BYTE> bytes,
                          FileLock lock, std::unique_ptr<StorageFile>* file);

    const std::shared_ptr<FileHandle>& handle() const { return handle_; }
    // The size now; 0 when it cannot be found.
    uint64_t Size() const;

    // A file to build this one's replacement in, locked as this one is.
    HRESULT MakePending(std::unique_ptr<PendingFile>* pending) const;
    // Puts `pending` in the file's place, keeping its permissions and the
    // lock, and works on it from then on.
    HRESULT Replace(PendingFile& pending);

    // False once the path names another file or the file was changed behind
    // our back since it was opened or last replaced.
    bool IsCurrent() const;

    const std::filesystem::path& path() const { return path_; }

private:
    StorageFile(std::filesystem::path path, std::shared_ptr<FileHandle> handle, FileLock lock);

    std::filesystem::path path_;
    std::shared_ptr<FileHandle> handle_;
    FileLock lock_;
    struct stat identity_ {};
};
