/*
 * Picks the UI language from the stored preferences, by rules the program passes in. The steps run
 * in order: seed the values on a first start if the rules ask for it, follow the locale if the
 * switch says so, else use the stored name, else keep the current language and store its name.
 * SettleUILanguage passes in the language in force and sets the result, which tells the observers
 * even when the value is the same.
 */
#include "framework/uilanguagepreference.h"

#include "framework/commonpreffiles.h"
#include "framework/uilanguage.h"
#include "platform/win/locale.h"

#include <strings.h>

namespace {

LONG fromLocale(UILanguageRules rules) {
    switch (PRIMARYLANGID(LANGID(GetUserDefaultLCID() & 0x3ff))) {
    case LANG_JAPANESE:
        return kUILanguageJapanese;
    case LANG_SPANISH:
        return rules.spanish ? kUILanguageSpanish : kUILanguageEnglish;
    default:
        return kUILanguageEnglish;
    }
}

LONG fromName(const std::string& name, UILanguageRules rules) {
    // Tested first, because UILanguageFromName would read "Spanish" as English.
    if (rules.spanish && strcasecmp(name.c_str(), "Spanish") == 0)
        return kUILanguageSpanish;
    return UILanguageFromName(name);
}

} // namespace

LONG UILanguageFromPreferences(LONG current, UILanguageRules rules) {
    try {
        VrCommonPrefsFile prefs;
        std::string name;
        if (rules.japaneseFirst && !prefs.GetString("CurrentUILanguage", name)) {
            // The switch goes off too, or the locale would win over the name stored next.
            prefs.SetLong("UseOSUserDefaultUILanguage", 0);
            prefs.SetString("CurrentUILanguage", "Japanese");
        }
        // Stays true when the value is missing, so the locale decides by default.
        bool followUser = true;
        prefs.GetBool("UseOSUserDefaultUILanguage", followUser);
        if (followUser)
            return fromLocale(rules);
        if (prefs.GetString("CurrentUILanguage", name))
            return fromName(name, rules);
        // UILanguageName has no name for Spanish, so it is spelled out here.
        prefs.SetString("CurrentUILanguage",
                        current == kUILanguageSpanish ? "Spanish" : UILanguageName(current));
    } catch (const RegistryEntryNotFound&) {
    }
    return current;
}

LONG SettleUILanguage(UILanguageRules rules) {
    const LONG language = UILanguageFromPreferences(GetUILanguage(), rules);
    SetUILanguage(language);
    return language;
}
