#pragma once
// The UI language of the translation helper library: one setting for all
// its objects, apart from the language of the program that loaded it.

#include "platform/win/wintypes.h"

LONG AssistUILanguage();
// Settles the language from the shared preferences: the user's locale when
// "UseOSUserDefaultUILanguage" is set (or missing), else "CurrentUILanguage";
// without that value the language stays and is written there.
void SettleAssistUILanguage();
