/*
 * Gets a dictionary file's bytes either as a read-only mapping or as a string. Both ways start in
 * openChecked, which tests the opened descriptor instead of the name, so the file tested is the
 * one then read. Failures come back as an empty result with the reason in `error`; success sets it
 * to None.
 */
#include "platform/engine/standin/dictionaryfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

// Owns one descriptor and closes it at the end of its life; a negative value means there is
// nothing to close.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            close(fd_);
    }
    // The source is left with -1, so that the descriptor is closed once.
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Opens `file` when it is a regular file within `limit`; its size in `size`.
std::optional<FileDescriptor> openChecked(const std::filesystem::path& file, size_t limit,
                                          size_t& size, DictionaryFileError& error) {
    // Not blocking: opening a pipe with no writer must not wait.
    std::optional<FileDescriptor> fd;
    fd.emplace(open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    // The size is compared only after the file proved to be a regular one, as st_size says nothing
    // useful for a pipe or a device. A path that runs through something other than a folder
    // (ENOTDIR) counts as missing.
    if (fd->get() < 0)
        error = errno == ENOENT || errno == ENOTDIR ? DictionaryFileError::Missing
                                                    : DictionaryFileError::Unreadable;
    else if (fstat(fd->get(), &status) != 0)
        error = DictionaryFileError::Unreadable;
    else if (!S_ISREG(status.st_mode))
        error = DictionaryFileError::NotRegularFile;
    else if (status.st_size < 0 || size_t(status.st_size) > limit)
        error = DictionaryFileError::TooLarge;
    else {
        size = size_t(status.st_size);
        return fd;
    }
    // Closes the descriptor, if one was opened, and makes the result empty, which is how callers
    // see the failure.
    fd.reset();
    return fd;
}

} // namespace

std::unique_ptr<MappedDictionaryFile> MappedDictionaryFile::Open(const std::filesystem::path& file,
                                                                 size_t limit,
                                                                 DictionaryFileError& error) {
    size_t size = 0;
    auto fd = openChecked(file, limit, size, error);
    if (!fd)
        return nullptr;
    // An empty file is a success with null data and size 0: mmap refuses a length of zero, and the
    // destructor skips munmap for null.
    void* data = nullptr;
    if (size > 0) {
        // Populated at once: one call instead of a fault per page.
        data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd->get(), 0);
        if (data == MAP_FAILED) {
            error = DictionaryFileError::Unreadable;
            return nullptr;
        }
    }
    // The descriptor closes on return, but the mapping stays valid until munmap.
    error = DictionaryFileError::None;
    return std::unique_ptr<MappedDictionaryFile>(new MappedDictionaryFile(data, size));
}

MappedDictionaryFile::~MappedDictionaryFile() {
    if (data_)
        munmap(data_, size_);
}

std::optional<std::string> ReadDictionaryFile(const std::filesystem::path& file, size_t limit,
                                              DictionaryFileError& error) {
    size_t size = 0;
    auto fd = openChecked(file, limit, size, error);
    if (!fd)
        return std::nullopt;
    // One byte more than the file holds tells whether it grew meanwhile;
    // it never grows past the limit.
    std::string bytes(size + 1, '\0');
    // With 10 bytes and a limit of 100, the buffer has 11: one read gives 10, the next gives 0 and
    // ends the loop. If the file grew and fills all 11, the buffer goes to 22, 44, 88 and at last
    // 101, where a full buffer proves the file too large.
    size_t filled = 0;
    while (filled < bytes.size()) {
        ssize_t got = read(fd->get(), bytes.data() + filled, bytes.size() - filled);
        // A signal interrupted the call before it read anything, so it is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = DictionaryFileError::Unreadable;
            return std::nullopt;
        }
        if (got == 0)
            break;
        filled += size_t(got);
        if (filled == bytes.size() && bytes.size() <= limit)
            bytes.resize(std::min(limit + 1, bytes.size() * 2));
    }
    if (filled > limit) {
        error = DictionaryFileError::TooLarge;
        return std::nullopt;
    }
    // Cuts off the zero bytes that no read filled.
    bytes.resize(filled);
    error = DictionaryFileError::None;
    return bytes;
}

std::u16string DictionaryFileErrorText(DictionaryFileError error) {
    switch (error) {
    case DictionaryFileError::None:
        return u"";
    case DictionaryFileError::Missing:
        return u"The dictionary file does not exist.";
    case DictionaryFileError::NotRegularFile:
        return u"The dictionary is not a regular file.";
    case DictionaryFileError::TooLarge:
        return u"The dictionary file is too large.";
    case DictionaryFileError::Unreadable:
        return u"The dictionary file cannot be read.";
    case DictionaryFileError::Malformed:
        return u"The dictionary file holds a line that is not an entry.";
    }
    // Reached only by a value outside the enumeration.
    return u"";
}
