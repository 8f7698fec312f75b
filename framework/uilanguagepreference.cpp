#include "framework/uilanguagepreference.h"

#include "framework/commonpreffiles.h"
#include "framework/uilanguage.h"

LONG UILanguageFromPreferences(LONG current) {
    try {
        VrCommonPrefsFile prefs;
        bool followUser = true;
        prefs.GetBool("UseOSUserDefaultUILanguage", followUser);
        if (followUser)
            return IsUserDefaultUIJapanese();
        std::string name;
        if (prefs.GetString("CurrentUILanguage", name))
            return UILanguageFromName(name);
        prefs.SetString("CurrentUILanguage", UILanguageName(current));
    } catch (const RegistryEntryNotFound&) {
    }
    return current;
}
