#pragma once
// The file below a root storage. It is held open, with a lock that other
// processes see (flock), for as long as the storage lives; it is read whole,
// and replaced safely: the new contents go to a new file beside the old one,
// are flushed, and only then renamed over it, so a failure leaves the old
// file as it was.

#include "platform/win/hresult.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

enum class FileLock { None, Shared, Exclusive };

class StorageFile {
public:
    ~StorageFile();
    StorageFile(const StorageFile&) = delete;
    StorageFile& operator=(const StorageFile&) = delete;

    // An existing file, for reading or for reading and writing.
    // STG_E_LOCKVIOLATION when another holder's lock is in the way.
    static HRESULT Open(const std::filesystem::path& path, bool write, FileLock lock,
                        std::unique_ptr<StorageFile>* file);

    // A new file holding `bytes`; STG_E_FILEALREADYEXISTS when the path is taken.
    static HRESULT Create(const std::filesystem::path& path, std::span<const BYTE> bytes,
                          FileLock lock, std::unique_ptr<StorageFile>* file);

    HRESULT ReadAll(std::vector<BYTE>* bytes) const;

    // Puts `bytes` in the file's place, keeping its permissions and the lock.
    HRESULT Replace(std::span<const BYTE> bytes);

    // False once the path names another file or the file was changed behind
    // our back since it was opened or last replaced.
    bool IsCurrent() const;

    const std::filesystem::path& path() const { return path_; }

private:
    StorageFile(std::filesystem::path path, int fd, FileLock lock);

    std::filesystem::path path_;
    int fd_;
    FileLock lock_;
    struct stat identity_ {};
};
