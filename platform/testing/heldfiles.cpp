/*
 * Counts this process's descriptors on regular files that have no name left, by walking
 * /proc/self/fd.
 */
#include "platform/testing/heldfiles.h"

#include <sys/stat.h>

#include <string>
#include <system_error>

size_t HeldRemovedFiles(const std::filesystem::path& folder) {
    struct stat place {};
    if (stat(folder.c_str(), &place) != 0)
        return 0;
    size_t held = 0;
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        // The file the descriptor holds, whatever name /proc gives it.
        struct stat file {};
        // A link count of 0 means that no name is left, and the device number keeps out files on
        // other file systems.
        if (stat(fd.path().c_str(), &file) == 0 && S_ISREG(file.st_mode) &&
            file.st_dev == place.st_dev && file.st_nlink == 0)
            ++held;
    }
    return held;
}
