#pragma once
// The user's folders, as the desktop shell names them.

#include "platform/ui/hwnd.h"
#include "platform/win/wintypes.h"

constexpr int MAX_PATH = 260;
constexpr int CSIDL_PERSONAL = 0x0005;

// Only CSIDL_PERSONAL (the documents folder); `path` holds MAX_PATH bytes.
// FALSE when the path does not fit or, without `create`, does not exist.
BOOL SHGetSpecialFolderPathA(HWND window, LPSTR path, int folder, BOOL create);
