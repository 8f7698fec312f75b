#include "platform/storage/storagefile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <utility>

namespace {

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() {
        if (fd_ >= 0)
            close(fd_);
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

HRESULT FromErrno(int error, HRESULT otherwise) {
    switch (error) {
    case ENOENT:
        return STG_E_FILENOTFOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return STG_E_PATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return STG_E_ACCESSDENIED;
    case EMFILE:
    case ENFILE:
        return STG_E_TOOMANYOPENFILES;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return STG_E_MEDIUMFULL;
    case ENOMEM:
        return STG_E_INSUFFICIENTMEMORY;
    case EWOULDBLOCK:
        return STG_E_LOCKVIOLATION;
    default:
        return otherwise;
    }
}

HRESULT OpenError(int error, const std::filesystem::path& path) {
    std::error_code ignored;
    if (error == ENOENT && !std::filesystem::is_directory(path.parent_path(), ignored))
        return STG_E_PATHNOTFOUND;
    return FromErrno(error, STG_E_ACCESSDENIED);
}

// Symbolic links stay links: the file they lead to is the one replaced.
std::filesystem::path Resolved(const std::filesystem::path& path) {
    std::error_code error;
    auto resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path : resolved;
}

bool TakeLock(int fd, FileLock lock) {
    if (lock == FileLock::None)
        return true;
    int operation = (lock == FileLock::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int result;
    do
        result = flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool Unchanged(const struct stat& a, const struct stat& b) {
    return SameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool WriteAll(int fd, std::span<const BYTE> bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes = bytes.subspan(size_t(n));
    }
    return true;
}

void SyncFolder(const std::filesystem::path& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Writes and flushes `bytes` to a new hidden file beside `target`, locked
// as the target will be.
HRESULT WriteBeside(const std::filesystem::path& target, std::span<const BYTE> bytes, FileLock lock,
                    const struct stat* permissionsOf, UniqueFd* fd, std::filesystem::path* temp) {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    for (int attempt = 0;; ++attempt) {
        char suffix[20];
        snprintf(suffix, sizeof suffix, ".%08x", unsigned(generator()));
        *temp = target.parent_path() / ("." + target.filename().string() + suffix);
        int created = open(temp->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (created >= 0) {
            fd->reset(created);
            break;
        }
        if (errno != EEXIST || attempt == 16)
            return OpenError(errno, target);
    }
    int error = 0;
    if (permissionsOf && fchmod(fd->get(), permissionsOf->st_mode & 07777) != 0)
        error = errno;
    else if (!TakeLock(fd->get(), lock) || !WriteAll(fd->get(), bytes) || fsync(fd->get()) != 0)
        error = errno;
    if (error == 0)
        return S_OK;
    unlink(temp->c_str());
    return FromErrno(error, STG_E_WRITEFAULT);
}

} // namespace

StorageFile::StorageFile(std::filesystem::path path, int fd, FileLock lock)
    : path_(std::move(path)), fd_(fd), lock_(lock) {
    fstat(fd_, &identity_);
}

StorageFile::~StorageFile() {
    close(fd_);
}

HRESULT StorageFile::Open(const std::filesystem::path& givenPath, bool write, FileLock lock,
                          std::unique_ptr<StorageFile>* file) {
    std::filesystem::path path = Resolved(givenPath);
    // Another holder may replace the file between our open and our lock;
    // then the lock is on a file the path no longer names, and we try again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Not blocking: a named pipe in the file's place must not hang us.
        UniqueFd fd(open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK));
        if (fd.get() < 0)
            return OpenError(errno, path);
        struct stat held, named;
        if (fstat(fd.get(), &held) != 0)
            return FromErrno(errno, STG_E_ACCESSDENIED);
        if (!S_ISREG(held.st_mode))
            return STG_E_ACCESSDENIED;
        if (!TakeLock(fd.get(), lock))
            return FromErrno(errno, STG_E_LOCKVIOLATION);
        if (stat(path.c_str(), &named) == 0 && SameFile(held, named)) {
            file->reset(new StorageFile(path, fd.release(), lock));
            return S_OK;
        }
    }
    return STG_E_LOCKVIOLATION;
}

HRESULT StorageFile::Create(const std::filesystem::path& givenPath, std::span<const BYTE> bytes,
                            FileLock lock, std::unique_ptr<StorageFile>* file) {
    std::filesystem::path path = Resolved(givenPath);
    UniqueFd fd;
    std::filesystem::path temp;
    HRESULT hr = WriteBeside(path, bytes, lock, nullptr, &fd, &temp);
    if (FAILED(hr))
        return hr;
    int result = renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    if (result != 0 && errno == EINVAL) {
        // A file system without the flag: a hard link fails the same way when the name is taken.
        result = link(temp.c_str(), path.c_str());
        if (result == 0)
            unlink(temp.c_str());
    }
    if (result != 0) {
        int error = errno;
        unlink(temp.c_str());
        return error == EEXIST ? STG_E_FILEALREADYEXISTS : OpenError(error, path);
    }
    SyncFolder(path.parent_path());
    file->reset(new StorageFile(path, fd.release(), lock));
    return S_OK;
}

HRESULT StorageFile::ReadAll(std::vector<BYTE>* bytes) const {
    struct stat now;
    if (fstat(fd_, &now) != 0)
        return FromErrno(errno, STG_E_READFAULT);
    try {
        bytes->resize(size_t(now.st_size));
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    size_t done = 0;
    while (done < bytes->size()) {
        ssize_t n = pread(fd_, bytes->data() + done, bytes->size() - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FromErrno(errno, STG_E_READFAULT);
        if (n == 0)
            break;
        done += size_t(n);
    }
    bytes->resize(done);
    return S_OK;
}

HRESULT StorageFile::Replace(std::span<const BYTE> bytes) {
    struct stat old;
    if (fstat(fd_, &old) != 0)
        return FromErrno(errno, STG_E_WRITEFAULT);
    UniqueFd fd;
    std::filesystem::path temp;
    HRESULT hr = WriteBeside(path_, bytes, lock_, &old, &fd, &temp);
    if (FAILED(hr))
        return hr;
    if (rename(temp.c_str(), path_.c_str()) != 0) {
        int error = errno;
        unlink(temp.c_str());
        return FromErrno(error, STG_E_WRITEFAULT);
    }
    SyncFolder(path_.parent_path());
    // Closing the old file lets its lock go; the new one is already locked.
    close(fd_);
    fd_ = fd.release();
    fstat(fd_, &identity_);
    return S_OK;
}

bool StorageFile::IsCurrent() const {
    struct stat named;
    return stat(path_.c_str(), &named) == 0 && Unchanged(named, identity_);
}
