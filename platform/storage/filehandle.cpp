/*
 * Wraps POSIX file calls so that each finishes its whole job or gives one storage result. Reads
 * and writes share a loop that carries on after partial transfers, and copying falls back on them
 * when the kernel cannot do it. Offsets go with every transfer, so the descriptor's own position
 * is neither used nor moved.
 */
#include "platform/storage/filehandle.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

HRESULT StorageErrorFromErrno(int error, HRESULT otherwise) {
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

bool TakeLock(int fd, FileLock lock) {
    if (lock == FileLock::None)
        return true;
    // LOCK_NB makes a conflict fail at once instead of waiting. Nothing here unlocks: the lock
    // goes when the last descriptor of this open file is closed.
    int operation = (lock == FileLock::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int result;
    do
        result = flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

FileHandle::~FileHandle() {
    close(fd_);
}

namespace {

// Repeats a pread or pwrite until every byte is moved; `ended` when the file
// has no more to give.
template <typename Move>
HRESULT MoveAll(BYTE* bytes, size_t count, uint64_t offset, HRESULT failure, Move move) {
    // A read of 100 bytes that gets 60 goes on with 40 at offset + 60. A count of zero succeeds
    // without any call.
    while (count > 0) {
        ssize_t n = move(bytes, count, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return StorageErrorFromErrno(errno, failure);
        // No errno comes with a zero, so the caller's own failure is given; going on would loop
        // forever.
        if (n == 0)
            return failure;
        bytes += n;
        count -= size_t(n);
        offset += uint64_t(n);
    }
    return S_OK;
}

} // namespace

HRESULT FileHandle::ReadAt(uint64_t offset, void* buffer, size_t count) const {
    return MoveAll(static_cast<BYTE*>(buffer), count, offset, STG_E_READFAULT,
                   [this](BYTE* bytes, size_t n, off_t at) { return pread(fd_, bytes, n, at); });
}

HRESULT FileHandle::WriteAt(uint64_t offset, std::span<const BYTE> bytes) const {
    // The cast only fits the shared loop's signature; pwrite does not change the bytes.
    return MoveAll(const_cast<BYTE*>(bytes.data()), bytes.size(), offset, STG_E_WRITEFAULT,
                   [this](BYTE* from, size_t n, off_t at) { return pwrite(fd_, from, n, at); });
}

HRESULT FileHandle::CopyFrom(const FileHandle& source, uint64_t sourceOffset, uint64_t length,
                             uint64_t offset) const {
    while (length > 0) {
        // The kernel advances the offsets it is given, so it gets copies; the real ones move on
        // below by the count returned.
        loff_t from = loff_t(sourceOffset);
        loff_t to = loff_t(offset);
        ssize_t n = copy_file_range(source.fd_, &from, fd_, &to, length, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // An error is not reported here. What was copied stays counted, and the rest goes through
        // the buffer, where a lasting fault or a source that ends early gives its own result.
        if (n <= 0)
            break;
        sourceOffset += uint64_t(n);
        offset += uint64_t(n);
        length -= uint64_t(n);
    }
    if (length == 0)
        return S_OK;
    // File systems that cannot copy in the kernel: through a buffer.
    std::vector<BYTE> buffer(std::min<uint64_t>(length, 1 << 20));
    while (length > 0) {
        // With 2.5 MB left, the pieces are 1 MB, 1 MB and 0.5 MB.
        size_t piece = size_t(std::min<uint64_t>(length, buffer.size()));
        if (HRESULT hr = source.ReadAt(sourceOffset, buffer.data(), piece); FAILED(hr))
            return hr;
        if (HRESULT hr = WriteAt(offset, {buffer.data(), piece}); FAILED(hr))
            return hr;
        sourceOffset += piece;
        offset += piece;
        length -= piece;
    }
    return S_OK;
}

// Growing the file fills the new part with zeros; shrinking it drops the bytes past the new size.
HRESULT FileHandle::Resize(uint64_t size) const {
    int result;
    do
        result = ftruncate(fd_, off_t(size));
    while (result != 0 && errno == EINTR);
    return result == 0 ? S_OK : StorageErrorFromErrno(errno, STG_E_WRITEFAULT);
}

HRESULT FileHandle::Sync() const {
    return fsync(fd_) == 0 ? S_OK : StorageErrorFromErrno(errno, STG_E_WRITEFAULT);
}
