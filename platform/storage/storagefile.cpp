/*
 * Opens, creates and replaces a storage's file under a lock. Open and Create first resolve the
 * caller's path to its real target, and both end in the constructor, which records the file's stat
 * in identity_. Create and Replace go through a PendingFile, so the path gets finished contents
 * only. Replace then moves handle_ and identity_ to the new file together, and IsCurrent compares
 * the path with that record.
 */
#include "platform/storage/storagefile.h"

#include "platform/storage/tempfiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

// ENOENT comes for a missing file and a missing folder alike, so the parent is looked at to tell
// them apart: a/b.twk without a gives STG_E_PATHNOTFOUND.
HRESULT OpenError(int error, const std::filesystem::path& path) {
    std::error_code ignored;
    if (error == ENOENT && !std::filesystem::is_directory(path.parent_path(), ignored))
        return STG_E_PATHNOTFOUND;
    return StorageErrorFromErrno(error, STG_E_ACCESSDENIED);
}

// Absolute, so that a bare name has its folder; symbolic links stay links:
// the file they lead to is the one replaced.
std::filesystem::path Resolved(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return path;
    // Weakly, because Create's file need not exist yet: the part that does is resolved and the
    // rest is appended.
    auto resolved = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute : resolved;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The size catches an append even if the clock has not ticked; the time catches a later rewrite of
// equal length.
bool Unchanged(const struct stat& a, const struct stat& b) {
    return SameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

} // namespace

StorageFile::StorageFile(std::filesystem::path path, std::shared_ptr<FileHandle> handle,
                         FileLock lock)
    : path_(std::move(path)), handle_(std::move(handle)), lock_(lock) {
    fstat(handle_->fd(), &identity_);
}

HRESULT StorageFile::Open(const std::filesystem::path& givenPath, bool write, FileLock lock,
                          std::unique_ptr<StorageFile>* file) {
    std::filesystem::path path = Resolved(givenPath);
    RemoveStaleTempFiles(path);
    // Another holder may replace the file between our open and our lock;
    // then the lock is on a file the path no longer names, and we try again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Not blocking: a named pipe in the file's place must not hang us.
        int fd = open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return OpenError(errno, path);
        auto handle = std::make_shared<FileHandle>(fd);
        struct stat held, named;
        if (fstat(fd, &held) != 0)
            return StorageErrorFromErrno(errno, STG_E_ACCESSDENIED);
        if (!S_ISREG(held.st_mode))
            return STG_E_ACCESSDENIED;
        if (!TakeLock(fd, lock))
            return StorageErrorFromErrno(errno, STG_E_LOCKVIOLATION);
        // Say we open inode 10 and a holder renames inode 11 over it before our lock: held and
        // named differ, this handle is dropped, and the next round opens 11.
        if (stat(path.c_str(), &named) == 0 && SameFile(held, named)) {
            file->reset(new StorageFile(path, std::move(handle), lock));
            return S_OK;
        }
    }
    return STG_E_LOCKVIOLATION;
}

HRESULT StorageFile::Create(const std::filesystem::path& givenPath, std::span<const BYTE> bytes,
                            FileLock lock, std::unique_ptr<StorageFile>* file) {
    std::filesystem::path path = Resolved(givenPath);
    std::error_code ignored;
    if (!std::filesystem::is_directory(path.parent_path(), ignored))
        return STG_E_PATHNOTFOUND;
    RemoveStaleTempFiles(path);
    std::unique_ptr<PendingFile> pending;
    HRESULT hr = PendingFile::Make(path, lock, &pending);
    if (SUCCEEDED(hr))
        hr = pending->WriteAt(0, bytes);
    if (SUCCEEDED(hr))
        hr = pending->Publish(path, false, nullptr);
    // The folder was there a moment ago; if it has gone since, the missing thing is the folder,
    // not the file being created.
    if (FAILED(hr))
        return hr == STG_E_FILENOTFOUND ? STG_E_PATHNOTFOUND : hr;
    file->reset(new StorageFile(path, pending->handle(), lock));
    return S_OK;
}

uint64_t StorageFile::Size() const {
    struct stat now;
    return fstat(handle_->fd(), &now) == 0 ? uint64_t(now.st_size) : 0;
}

HRESULT StorageFile::MakePending(std::unique_ptr<PendingFile>* pending) const {
    return PendingFile::Make(path_, lock_, pending);
}

HRESULT StorageFile::Replace(PendingFile& pending) {
    RemoveStaleTempFiles(path_);
    struct stat old;
    if (fstat(handle_->fd(), &old) != 0)
        return StorageErrorFromErrno(errno, STG_E_WRITEFAULT);
    // Until this succeeds no member has changed, so after a failure the object goes on with the
    // old file and its lock.
    if (HRESULT hr = pending.Publish(path_, true, &old); FAILED(hr))
        return hr;
    // The new file is locked already; the old one's lock goes with its last user.
    handle_ = pending.handle();
    if (lock_ == FileLock::None)
        flock(handle_->fd(), LOCK_UN);
    // Without a new record IsCurrent would compare the path with the replaced inode and return
    // false.
    fstat(handle_->fd(), &identity_);
    return S_OK;
}

bool StorageFile::IsCurrent() const {
    struct stat named;
    return stat(path_.c_str(), &named) == 0 && Unchanged(named, identity_);
}
