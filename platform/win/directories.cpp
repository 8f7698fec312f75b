/*
 * Answers the Win32 directory calls from POSIX getcwd and chdir, with one shared helper that
 * either copies a path or reports the size it needs.
 */
#include "platform/win/directories.h"

#include "platform/win/hresult.h"
#include "platform/win/lasterror.h"

#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// For "/" a size of 2 copies and returns 1; a size of 1, or a null buffer, returns 2.
DWORD copyOut(const std::string& text, DWORD size, LPSTR buffer) {
    if (!buffer || text.size() + 1 > size)
        return DWORD(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return DWORD(text.size());
}

} // namespace

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    char path[4096];
    if (!getcwd(path, sizeof path)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    return copyOut(path, size, buffer);
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
    if (!path || chdir(path) != 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
    return copyOut("/", size, buffer);
}
