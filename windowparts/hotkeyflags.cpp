#include "windowparts/hotkeyflags.h"

#include "platform/desktop/virtualkeys.h"

StoredHotKey DecodeHotKey(DWORD stored) {
    return {UINT(stored & 0xFF), UINT((stored >> 8) & 0xFF)};
}

UINT HotKeyFlagsToModifiers(UINT flags) {
    UINT modifiers = 0;
    if (flags & HOTKEYF_ALT)
        modifiers |= MOD_ALT;
    if (flags & HOTKEYF_CONTROL)
        modifiers |= MOD_CONTROL;
    if (flags & HOTKEYF_SHIFT)
        modifiers |= MOD_SHIFT;
    return modifiers;
}
