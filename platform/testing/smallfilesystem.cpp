#include "platform/testing/smallfilesystem.h"

#include <sys/mount.h>
#include <sys/statvfs.h>

SmallFileSystem::SmallFileSystem(size_t bytes) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    mounted_ =
        mount("tmpfs", folder_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
    // Lazily, so that a file a failed test left open cannot keep it.
    if (mounted_)
        umount2(folder_.path().c_str(), MNT_DETACH);
}

uint64_t SmallFileSystem::FreeBytes() const {
    struct statvfs status {};
    if (statvfs(folder_.path().c_str(), &status) != 0)
        return 0;
    return uint64_t(status.f_bavail) * status.f_frsize;
}
