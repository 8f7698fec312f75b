/*
 * Carries bytes between processes in a memfd. SealedFileOf fills and seals one for the sender;
 * ReceivedPayload::map checks seals and size, then presents the mapping as a QByteArray without
 * copying. Both use requiredSeals, so the sender adds what the receiver demands.
 */
#include "platform/com/sealedpayload.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int requiredSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;

// A write may take only part of the data, so the loop goes on from the first unwritten byte.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

} // namespace

bool ReceivedPayload::map(int fd, qsizetype limit) {
    int seals = ::fcntl(fd, F_GET_SEALS);
    struct stat status {};
    // With shrinking and growing sealed, the size read here still holds when mmap runs.
    if (seals < 0 || (seals & requiredSeals) != requiredSeals || ::fstat(fd, &status) != 0 ||
        !S_ISREG(status.st_mode) || status.st_size <= 0 || status.st_size > limit)
        return false;
    const size_t size = size_t(status.st_size);
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (address == MAP_FAILED)
        return false;
    mapping_ = std::shared_ptr<const void>(
        address, [size](const void* mapped) { ::munmap(const_cast<void*>(mapped), size); });
    // fromRawData does not copy: the bytes stay readable only while mapping_ lives.
    bytes_ = QByteArray::fromRawData(static_cast<const char*>(address), qsizetype(size));
    return true;
}

int SealedFileOf(const QByteArray& bytes) {
    int fd = ::memfd_create("com-payload", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return -1;
    // The seals come after the writing, because F_SEAL_WRITE would refuse it.
    if (!writeAll(fd, bytes.constData(), size_t(bytes.size())) ||
        ::fcntl(fd, F_ADD_SEALS, requiredSeals | F_SEAL_SEAL) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
