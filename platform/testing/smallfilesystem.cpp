#include "platform/testing/smallfilesystem.h"

#include <sys/mount.h>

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
