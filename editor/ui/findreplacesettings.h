#pragma once
// What Find and Replace look for, remembered in the program's own
// preference file: the find text and the wrap switch (the replacement text
// is not remembered).

#include "platform/led/searchparameters.h"

#include <string>

class RegistryInterface;

struct FindSettings {
    std::u16string text;
    // Continue from the start of the text when the end is reached.
    bool wrapAtEnd = true;
    // The dialogs offer neither: always off here.
    bool wholeWord = false;
    bool caseSensitive = false;

    SearchParameters AsSearchParameters() const {
        return {text, wrapAtEnd, wholeWord, caseSensitive};
    }
};

// Values of the preference file.
inline constexpr const char* kFindTextSizeValue = "FindTextSize";
inline constexpr const char* kFindTextValue = "FindText";
inline constexpr const char* kFindWrapAtEndValue = "FindWrapAtEnd";
inline constexpr const char* kFindNotFoundAlertValue = "FindWordNotFoundAlertNotification";

// The remembered settings: the text empty and wrapping on where nothing is
// stored. A stored text is never read past the bytes the value holds.
FindSettings LoadFindSettings(RegistryInterface& prefs);
void SaveFindSettings(RegistryInterface& prefs, const FindSettings& settings);

// The same in the program's own preference file (defaults without one).
FindSettings LoadFindSettings();
void SaveFindSettings(const FindSettings& settings);
