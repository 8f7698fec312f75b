#include "platform/win/module.h"

#include "platform/win/hresult.h"
#include "platform/win/lasterror.h"

#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <sys/stat.h>

namespace {

// A program whose file was replaced while it runs (as an upgrade does) is
// named by the kernel with this after the path; the program is installed
// without it.
constexpr std::string_view kDeletedSuffix = " (deleted)";

bool sameFile(const std::string& path, const char* other) {
    struct stat first {};
    struct stat second {};
    return stat(path.c_str(), &first) == 0 && stat(other, &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string installedPath(std::string path) {
    // A file that is really named so is taken as it is.
    if (path.ends_with(kDeletedSuffix) && !sameFile(path, "/proc/self/exe"))
        path.resize(path.size() - kDeletedSuffix.size());
    return path;
}

} // namespace

DWORD GetModuleFileNameA(void* module, LPSTR buffer, DWORD size) {
    if (module || !buffer || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::error_code error;
    const std::string path =
        installedPath(std::filesystem::read_symlink("/proc/self/exe", error).string());
    if (error) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    DWORD length = DWORD(path.size());
    if (length >= size) {
        length = size - 1;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(buffer, path.data(), length);
    buffer[length] = '\0';
    return length;
}
