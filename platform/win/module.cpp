#include "platform/win/module.h"

#include "platform/win/hresult.h"
#include "platform/win/lasterror.h"

#include <cstring>
#include <filesystem>
#include <system_error>

DWORD GetModuleFileNameA(void* module, LPSTR buffer, DWORD size) {
    if (module || !buffer || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::error_code error;
    std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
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
