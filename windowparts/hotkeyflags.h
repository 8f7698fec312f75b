#pragma once
// The hot key both translation windows keep in their preferences: one word
// as the hot key control gives it, the virtual key in the low byte and its
// HOTKEYF flags in the next, stored as the DWORD value "HotKey".

#include "platform/ui/hotkeyctrl.h"

struct StoredHotKey {
    UINT virtualKey = 0;
    // HOTKEYF flags.
    UINT flags = 0;
};

StoredHotKey DecodeHotKey(DWORD stored);

// The MOD_ flags the desktop registers a hot key with; flags it has no
// modifier for (HOTKEYF_EXT) are dropped.
UINT HotKeyFlagsToModifiers(UINT flags);
