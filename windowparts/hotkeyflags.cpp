/*
 * Takes the stored hot key word apart and turns its flags into the modifiers the desktop registers
 * with.
 */
#include "windowparts/hotkeyflags.h"

#include "framework/storednumber.h"
#include "platform/desktop/virtualkeys.h"

StoredHotKey DecodeHotKey(DWORD stored) {
    // For example, 0x0651 gives key 0x51 ('Q') and flags 0x06 (Control and Alt). Bits above the
    // low sixteen are ignored.
    return {UINT(stored & 0xFF), UINT((stored >> 8) & 0xFF)};
}

DWORD ReadStoredHotKey(RegistryInterface& prefs, DWORD fallback) {
    constexpr LONG kEveryFlagAndKey = 0x0FFF;
    return DWORD(ReadLongWithin(prefs, "HotKey", 0, kEveryFlagAndKey).value_or(LONG(fallback)));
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
