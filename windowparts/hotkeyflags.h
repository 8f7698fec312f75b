#pragma once
// The hot key both translation windows keep in their preferences: one word
// as the hot key control gives it, the virtual key in the low byte and its
// HOTKEYF flags in the next, stored as the DWORD value "HotKey".

#include "framework/registryinterface.h"
#include "platform/ui/hotkeyctrl.h"

struct StoredHotKey {
    UINT virtualKey = 0;
    // HOTKEYF flags.
    UINT flags = 0;
};

StoredHotKey DecodeHotKey(DWORD stored);
// The word "HotKey" of the preferences when the control could have given
// it (a virtual key and HOTKEYF flags, nothing above them); `fallback` when
// it is missing or damaged.
DWORD ReadStoredHotKey(RegistryInterface& prefs, DWORD fallback);

// The MOD_ flags the desktop registers a hot key with; flags it has no
// modifier for (HOTKEYF_EXT) are dropped.
UINT HotKeyFlagsToModifiers(UINT flags);
