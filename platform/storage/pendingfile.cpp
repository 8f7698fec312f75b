#include "platform/storage/pendingfile.h"

#include "platform/storage/tempfiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace {

void SyncFolder(const std::filesystem::path& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// A file without a name in `folder`, or -1 where the file system or the
// missing /proc (needed to name it later) does not allow one.
int OpenUnnamed(const std::filesystem::path& folder) {
    if (access("/proc/self/fd", X_OK) != 0)
        return -1;
    return open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

// Gives the unnamed file of `fd` the name `name` (EEXIST when it is taken).
bool Name(int fd, const std::filesystem::path& name) {
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Renames without replacing: EEXIST when `to` exists.
bool RenameNew(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    // A file system without the flag: a hard link fails the same way when the name is taken.
    if (link(from.c_str(), to.c_str()) != 0)
        return false;
    unlink(from.c_str());
    return true;
}

} // namespace

PendingFile::PendingFile(std::shared_ptr<FileHandle> handle, std::filesystem::path named)
    : handle_(std::move(handle)), named_(std::move(named)) {}

PendingFile::~PendingFile() {
    if (!named_.empty())
        unlink(named_.c_str());
}

HRESULT PendingFile::Make(const std::filesystem::path& target, FileLock lock,
                          std::unique_ptr<PendingFile>* file) {
    std::filesystem::path folder = target.parent_path();
    std::filesystem::path named;
    int fd = OpenUnnamed(folder);
    for (int attempt = 0; fd < 0; ++attempt) {
        named = NewTempFilePath(target);
        fd = open(named.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 16))
            return StorageErrorFromErrno(errno, STG_E_WRITEFAULT);
    }
    auto handle = std::make_shared<FileHandle>(fd);
    file->reset(new PendingFile(handle, named));
    if (!TakeLock(fd, lock == FileLock::None ? FileLock::Shared : lock)) {
        file->reset();
        return STG_E_LOCKVIOLATION;
    }
    return S_OK;
}

HRESULT PendingFile::Wrote(HRESULT hr, uint64_t end) {
    size_ = std::max(size_, end);
    // A failed write may have made the file longer, or not.
    struct stat now;
    if (FAILED(hr) && fstat(handle_->fd(), &now) == 0)
        size_ = uint64_t(now.st_size);
    return hr;
}

HRESULT PendingFile::WriteAt(uint64_t offset, std::span<const BYTE> bytes) {
    return Wrote(handle_->WriteAt(offset, bytes), offset + bytes.size());
}

HRESULT PendingFile::CopyFrom(const FileHandle& source, uint64_t sourceOffset, uint64_t length,
                              uint64_t offset) {
    return Wrote(handle_->CopyFrom(source, sourceOffset, length, offset), offset + length);
}

uint64_t PendingFile::NextExtentStart() const {
    return (end_ + kSectorSize - 1) / kSectorSize * kSectorSize;
}

HRESULT PendingFile::SetEnd(uint64_t end) {
    // The file is as long as the bytes placed, and never holds bytes past
    // their end that would show through a later gap.
    if (end != size_) {
        if (HRESULT hr = handle_->Resize(end); FAILED(hr))
            return hr;
        size_ = end;
    }
    end_ = end;
    return S_OK;
}

HRESULT PendingFile::Publish(const std::filesystem::path& target, bool replace,
                             const struct stat* permissionsOf) {
    int fd = handle_->fd();
    if (permissionsOf && fchmod(fd, permissionsOf->st_mode & 07777) != 0)
        return StorageErrorFromErrno(errno, STG_E_WRITEFAULT);
    if (HRESULT hr = handle_->Sync(); FAILED(hr))
        return hr;
    bool done;
    if (!named_.empty()) {
        done = replace ? rename(named_.c_str(), target.c_str()) == 0 : RenameNew(named_, target);
    } else if (!replace) {
        done = Name(fd, target);
    } else {
        // Named first, then renamed over the old file in one step.
        std::filesystem::path temp;
        do
            temp = NewTempFilePath(target);
        while (!(done = Name(fd, temp)) && errno == EEXIST);
        if (done && rename(temp.c_str(), target.c_str()) != 0) {
            int error = errno;
            unlink(temp.c_str());
            errno = error;
            done = false;
        }
    }
    if (!done)
        return errno == EEXIST ? STG_E_FILEALREADYEXISTS
                               : StorageErrorFromErrno(errno, STG_E_WRITEFAULT);
    named_.clear();
    SyncFolder(target.parent_path());
    return S_OK;
}
