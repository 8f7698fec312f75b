#pragma once
// Names of code pages for messages, in the user-interface language.

#include <cstdint>
#include <string>

// "932" gives "932  Japan (Shift-JIS)" in English (uiLanguage 0) and the
// Japanese name in Shift-JIS for 1. A text that is not a known code page
// comes back alone; keys are compared exactly ("037", not "37").
std::string CodePageDisplayName(const std::string& codePage, int32_t uiLanguage);
