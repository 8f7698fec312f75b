#pragma once
// The language of the web translator's pages (0 English, 1 Japanese,
// 2 Spanish), settled once at start from the shared preferences.

#include "platform/win/wintypes.h"

// From "UseOSUserDefaultUILanguage" (missing counts as true: the user's
// locale decides) or else "CurrentUILanguage" (written as "English" when
// missing); stores the result as the process's UI language and returns it.
LONG SettleProxyUILanguage();
