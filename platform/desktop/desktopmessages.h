#pragma once
// The desktop's notices as window messages: WM_HOTKEY for a registered hot
// key (wParam the id, lParam the modifiers and the virtual key), and
// WM_CLIPBOARDUPDATE whenever the clipboard changes.

#include "platform/ui/hwnd.h"
#include "platform/win/wintypes.h"

constexpr UINT WM_HOTKEY = 0x0312;
constexpr UINT WM_CLIPBOARDUPDATE = 0x031D;

// FALSE when the key cannot be had (another program holds it), which the
// caller reports. An id registered again for the window is replaced.
BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey);
BOOL UnregisterHotKey(HWND window, int id);

BOOL AddClipboardFormatListener(HWND window);
BOOL RemoveClipboardFormatListener(HWND window);
