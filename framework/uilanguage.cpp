/*
 * Holds one language value for the process and a list of observers that Set walks twice, before
 * and after storing the value. The value is atomic but the list is not guarded, so the code that
 * uses the list must stay on one thread. The name conversions and the locale test do not touch
 * this state.
 */
#include "framework/uilanguage.h"

#include "platform/win/locale.h"

#include <algorithm>
#include <atomic>
#include <strings.h>
#include <vector>

namespace {

std::atomic<LONG> currentLanguage{kUILanguageEnglish};

std::vector<UILanguageObserver*>& observers() {
    static std::vector<UILanguageObserver*> list;
    return list;
}

} // namespace

LONG UILanguageSetting::Get() {
    return currentLanguage;
}

void UILanguageSetting::Set(LONG language) {
    LONG old = currentLanguage;
    // This pass walks the live list, so UILanguageWillChange must not add or remove observers;
    // that would invalidate the loop.
    for (UILanguageObserver* observer : observers())
        observer->UILanguageWillChange(old, language);
    currentLanguage = language;
    std::vector<UILanguageObserver*> told = observers();
    for (UILanguageObserver* observer : told)
        observer->UILanguageChanged(old, language);
}

void UILanguageSetting::AddObserver(UILanguageObserver* observer) {
    observers().push_back(observer);
}

void UILanguageSetting::RemoveObserver(UILanguageObserver* observer) {
    auto& list = observers();
    // Drops every entry for the observer and does nothing when there is none.
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
}

LONG UILanguageFromName(const std::string& name) {
    return strcasecmp(name.c_str(), "Japanese") == 0 ? kUILanguageJapanese : kUILanguageEnglish;
}

std::string UILanguageName(LONG language) {
    switch (language) {
    case kUILanguageEnglish:
        return "English";
    case kUILanguageJapanese:
        return "Japanese";
    default:
        return {};
    }
}

LONG IsUserDefaultUIJapanese() {
    // The low ten bits hold the primary language: 0x0411 gives 0x11, Japanese.
    return PRIMARYLANGID(LANGID(GetUserDefaultLCID() & 0x3ff)) == LANG_JAPANESE ? 1 : 0;
}
