#pragma once
// The settings editor's own preferences:
// HKEY_CURRENT_USER\Software\Varnel\Quorin\QnSettingsDesk\Preferences, with
// "ProxyPrefs_WindowTop" and "ProxyPrefs_WindowLeft", where the sheet's
// top-left corner was last (DWORD, screen pixels).

#include "framework/preffile.h"

class TECPrefFile : public PrefFile {
public:
    TECPrefFile();
};
