#pragma once
// The program file's path, as GetModuleFileNameA gives it for the program
// itself (module null): where it is installed, also after its file was
// replaced while it runs.

#include "platform/win/wintypes.h"

// Copies the full path of the running program (NUL-terminated, cut to the
// buffer) and returns its length without the NUL; 0 on failure or for any
// module other than null.
DWORD GetModuleFileNameA(void* module, LPSTR buffer, DWORD size);
