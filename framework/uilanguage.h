#pragma once
// The user-interface language of the program: one process-wide value, 0
// English and 1 Japanese (2 Spanish in the programs that carry Spanish
// texts), that picks dialog templates, message texts and help files, with
// observers told before and after each change.

#include "platform/win/wintypes.h"

#include <string>

constexpr LONG kUILanguageEnglish = 0;
constexpr LONG kUILanguageJapanese = 1;
// Only in the programs that carry Spanish texts.
constexpr LONG kUILanguageSpanish = 2;

class UILanguageObserver {
public:
    virtual ~UILanguageObserver() = default;
    virtual void UILanguageWillChange(LONG oldLanguage, LONG newLanguage) = 0;
    virtual void UILanguageChanged(LONG oldLanguage, LONG newLanguage) = 0;
};

class UILanguageSetting {
public:
    static LONG Get();
    // Tells every observer before the change, stores the value, then tells
    // the observers of a copy of the list taken afterwards (an observer may
    // remove itself while told). On the thread that sets it.
    static void Set(LONG language);
    static void AddObserver(UILanguageObserver* observer);
    static void RemoveObserver(UILanguageObserver* observer);
};

inline LONG GetUILanguage() {
    return UILanguageSetting::Get();
}
inline void SetUILanguage(LONG language) {
    UILanguageSetting::Set(language);
}

// 1 for "Japanese" in any letter case, 0 for every other name.
LONG UILanguageFromName(const std::string& name);
// "English", "Japanese", or the empty text for any other value.
std::string UILanguageName(LONG language);
// 1 when the primary language of the user's default locale is Japanese.
LONG IsUserDefaultUIJapanese();
