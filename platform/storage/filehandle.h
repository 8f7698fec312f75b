#pragma once
// An open file shared by everything that reads or writes through it (a
// committed compound file, the file the next commit will put in its place,
// the streams whose bytes lie in either); closed with the last user. Every
// call does the whole job or gives the STG_E_* result of what stopped it.

#include "platform/win/hresult.h"

#include <cstdint>
#include <memory>
#include <span>

// The STG_E_* result of an errno, `otherwise` for one without its own.
HRESULT StorageErrorFromErrno(int error, HRESULT otherwise);

// A lock on a file that other processes see (flock): many may share it, or
// one may hold it alone.
enum class FileLock { None, Shared, Exclusive };
// Takes the lock without waiting; false when another holder's is in the way.
bool TakeLock(int fd, FileLock lock);

class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int fd() const { return fd_; }

    // STG_E_READFAULT when the file ends first.
    HRESULT ReadAt(uint64_t offset, void* buffer, size_t count) const;
    HRESULT WriteAt(uint64_t offset, std::span<const BYTE> bytes) const;
    // `length` bytes of `source` from `sourceOffset`, copied inside the kernel
    // where the file system can.
    HRESULT CopyFrom(const FileHandle& source, uint64_t sourceOffset, uint64_t length,
                     uint64_t offset) const;
    HRESULT Resize(uint64_t size) const;
    HRESULT Sync() const;

private:
    int fd_;
};
