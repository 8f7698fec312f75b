#pragma once
// What the desktop shell does for a program: opening a file with the
// viewer the desktop chose for its type, and the user's folders.

#include "platform/ui/hwnd.h"
#include "platform/ui/shellfolders.h"
#include "platform/win/wintypes.h"

constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

// Only the verb "open" (or none) on a file: above 32 when the desktop's
// viewer was started, SE_ERR_FNF for a missing file, SE_ERR_NOASSOC when no
// viewer took it.
INT_PTR ShellExecuteA(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                      int show);
