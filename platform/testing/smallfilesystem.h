#pragma once
// A file system of a few blocks of memory (tmpfs) mounted on a temporary
// folder, for tests of a disk that fills up. Mounting takes root; without it
// `mounted()` is false and the test says it was skipped.

#include "platform/testing/tempdir.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

class SmallFileSystem {
public:
    explicit SmallFileSystem(size_t bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::filesystem::path& path() const { return folder_.path(); }
    std::filesystem::path operator/(const std::string& name) const { return folder_ / name; }
    // What is left to write.
    uint64_t FreeBytes() const;

private:
    TempDir folder_{"small-filesystem"};
    bool mounted_ = false;
};
