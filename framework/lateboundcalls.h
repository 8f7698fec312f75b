#pragma once
// The system calls that some Windows versions lacked and that the programs
// therefore looked up at run time; here the platform layer always has them.

#include "platform/ui/hwnd.h"
#include "platform/win/wintypes.h"

// CoSuspendClassObjects: 0 when the class objects are suspended.
HRESULT CoSuspendClassObjectsIfAvailable();
// CoInitializeEx (null, flags).
HRESULT CoInitializeExIfAvailable(void* reserved, DWORD flags);
// The path of a special folder (the user's documents for CSIDL_PERSONAL, as
// the desktop's XDG user folders name it) into `path`, which holds at least
// 260 characters.
bool GetSpecialFolderPath(HWND window, LPSTR path, int folder, bool create);
