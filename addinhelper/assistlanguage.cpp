#include "addinhelper/assistlanguage.h"

#include "framework/commonpreffiles.h"
#include "framework/uilanguage.h"

#include <atomic>

namespace {

std::atomic<LONG> language{kUILanguageEnglish};

} // namespace

LONG AssistUILanguage() {
    return language;
}

void SettleAssistUILanguage() {
    try {
        VrCommonPrefsFile prefs;
        bool followUser = true;
        prefs.GetBool("UseOSUserDefaultUILanguage", followUser);
        if (followUser) {
            language = IsUserDefaultUIJapanese();
            return;
        }
        std::string name;
        if (prefs.GetString("CurrentUILanguage", name))
            language = UILanguageFromName(name);
        else
            prefs.SetString("CurrentUILanguage", UILanguageName(language));
    } catch (...) {
        // Without the shared preferences the language stays as it is.
    }
}
