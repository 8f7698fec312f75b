#pragma once
// The languages of the font page: their names as the page shows them in the
// UI language, the sample sentence of each, and the list made of the
// engine's source and target languages.

#include <string>
#include <vector>

// The name shown for an engine's language name in the UI language; a name
// the page does not know is shown as it is.
std::u16string LanguageDisplayName(const std::u16string& language);

// The sentence that shows a language's font; English for a language
// without its own.
std::u16string LanguageSampleText(const std::u16string& language);

// The first list, then each language of the second that is not listed yet.
std::vector<std::u16string> MergeLanguageLists(const std::vector<std::u16string>& first,
                                               const std::vector<std::u16string>& second);
