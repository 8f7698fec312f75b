#pragma once
// The process's current directory and the system directory, in the shapes of
// the Win32 calls. Paths are 8-bit file-system paths.

#include "platform/win/wintypes.h"

// The length written (without the NUL), or the size needed (with the NUL)
// when the buffer is too small; 0 on failure.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);

// Where programs started by the desktop or by the session bus find
// themselves when nobody chose a folder for them: the root folder.
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
