#pragma once
// The UI language the shared preferences give a library that settles it
// when it loads: the user's locale when "UseOSUserDefaultUILanguage" is set
// or missing, else "CurrentUILanguage" ("Japanese" or English); without
// that value the language stays `current` and is written there.

#include "platform/win/wintypes.h"

// `current` when the preferences cannot be read.
LONG UILanguageFromPreferences(LONG current);
