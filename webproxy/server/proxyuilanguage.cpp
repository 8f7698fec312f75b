/*
 * Settles the interface language from the shared preferences: the user's locale decides, or else a
 * stored name, and the resulting number becomes the process's language.
 */
#include "webproxy/server/proxyuilanguage.h"

#include "framework/commonpreffiles.h"
#include "framework/uilanguage.h"
#include "platform/win/locale.h"
#include "webproxy/server/proxystrings.h"

namespace {

LONG fromLocale() {
    // The mask keeps the primary language and drops the region, so 0x080A and 0x0C0A both become
    // 0x0A, Spanish.
    switch (GetUserDefaultLCID() & 0x3FF) {
    case LANG_JAPANESE:
        return 1;
    case LANG_SPANISH:
        return 2;
    default:
        return 0;
    }
}

LONG fromName(const std::string& name) {
    if (EqualNoCase(name, "Japanese"))
        return 1;
    if (EqualNoCase(name, "Spanish"))
        return 2;
    return 0;
}

} // namespace

LONG SettleProxyUILanguage() {
    // The language already set is the fallback: it stands, and its name is written, when no name
    // is stored, and it also survives a RegistryEntryNotFound.
    LONG language = GetUILanguage();
    try {
        VrCommonPrefsFile prefs;
        bool useOS = true;
        prefs.GetBool("UseOSUserDefaultUILanguage", useOS);
        if (useOS) {
            language = fromLocale();
        } else {
            std::string name;
            if (prefs.GetString("CurrentUILanguage", name))
                language = fromName(name);
            else
                prefs.SetString("CurrentUILanguage", language == 1   ? "Japanese"
                                                     : language == 2 ? "Spanish"
                                                                     : "English");
        }
    } catch (const RegistryEntryNotFound&) {
    }
    SetUILanguage(language);
    return language;
}
