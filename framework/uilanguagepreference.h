#pragma once
// The UI language the shared preferences give: the user's locale when
// "UseOSUserDefaultUILanguage" is set or missing, else "CurrentUILanguage";
// without that value the language stays and its name is written there.
// Every program settles it with SettleUILanguage as the first step of its
// main; a library that is loaded by others settles its own copy.

#include "platform/win/wintypes.h"

struct UILanguageRules {
    // The program carries Spanish texts: a Spanish locale or "Spanish"
    // gives 2, where the others take English.
    bool spanish = false;
    // A program with windows: when no "CurrentUILanguage" is stored yet (the
    // user's first start), the suite is set to speak Japanese.
    bool japaneseFirst = false;
};

// `current` when the preferences cannot be read.
LONG UILanguageFromPreferences(LONG current, UILanguageRules rules = {});
// Stores the language as the program's UI language and returns it.
LONG SettleUILanguage(UILanguageRules rules);
