#pragma once
// The panel's settings: the sections of
// HKEY_CURRENT_USER\Software\Varnel\Quorin\QnDock.

#include "framework/preffile.h"

class QnDockPrefFile : public PrefFile {
public:
    // "PanelInfo" (place, labels, resident mode), "EnvMain" (the general
    // page), "Env" (the sheet's last page).
    explicit QnDockPrefFile(const char* section);

    // A number, or `fallback` when it is missing, of another type or outside
    // [lowest, highest].
    LONG GetNumber(const char* name, LONG fallback, LONG lowest = LONG(0x80000000),
                   LONG highest = 0x7FFFFFFF);
};

// The section of hidden entries, one subkey per entry.
inline constexpr char16_t kEnvIndicateKey[] = u"Software\\Varnel\\Quorin\\QnDock\\EnvIndicate";
