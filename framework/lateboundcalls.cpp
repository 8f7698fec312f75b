/*
 * Forwards three system calls to the platform layer with their arguments unchanged and returns
 * what it answers.
 */
#include "framework/lateboundcalls.h"

#include "platform/com/apartment.h"
#include "platform/com/classobjects.h"
#include "platform/ui/shellfolders.h"

HRESULT CoSuspendClassObjectsIfAvailable() {
    return CoSuspendClassObjects();
}

HRESULT CoInitializeExIfAvailable(void* reserved, DWORD flags) {
    return CoInitializeEx(reserved, flags);
}

bool GetSpecialFolderPath(HWND window, LPSTR path, int folder, bool create) {
    return SHGetSpecialFolderPathA(window, path, folder, create);
}
