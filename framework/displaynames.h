#pragma once
// Names as alerts and dialogs show them: engine pairs and applets in the UI
// language, and texts with their ampersands shown literally.

#include <string>

// "Chinese to Japanese" is "中国語から日本語へ" in the Japanese UI; the English
// UI shows the pair name itself. Any text that is not one of the 72 pairs of
// the nine known languages (exact case) comes back unchanged.
std::string LanguagePairDisplayName(const std::string& pairName);

// A language as lists show it: "English" is "英語" in the Japanese UI; the
// English UI shows the name itself, as it does any name it does not know.
std::string LanguageDisplayName(const std::string& languageName);

// The five applets of the product are named with "Varnel " before them; any
// other name comes back unchanged.
std::string AppletDisplayName(const std::string& appletName);

// Every '&' doubled, for a menu item or control caption.
std::u16string EscapeAmpersands(const std::u16string& text);
