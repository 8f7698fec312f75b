/*
 * Derives the Win32 user language from the environment, read anew on each call. Only the language
 * part counts: the country is dropped and the sublanguage is always the default one.
 */
#include "platform/win/locale.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

struct LanguageCode {
    std::string_view code;
    WORD primary;
};

constexpr LanguageCode kLanguages[] = {
    {"ar", LANG_ARABIC},  {"zh", LANG_CHINESE},    {"de", LANG_GERMAN},  {"en", LANG_ENGLISH},
    {"es", LANG_SPANISH}, {"fr", LANG_FRENCH},     {"it", LANG_ITALIAN}, {"ja", LANG_JAPANESE},
    {"ko", LANG_KOREAN},  {"pt", LANG_PORTUGUESE}, {"ru", LANG_RUSSIAN},
};

// The first of the variables that is set and not empty, as the C library
// chooses the message locale.
std::string_view messageLocale() {
    // The first non-empty variable decides, even if its language is not in the table.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return {};
}

} // namespace

LANGID GetUserDefaultLangID() {
    std::string_view locale = messageLocale();
    // "ja_JP.UTF-8" gives "ja"; without a separator the whole name is kept.
    std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    for (const LanguageCode& entry : kLanguages) {
        if (language == entry.code)
            return MAKELANGID(entry.primary, SUBLANG_DEFAULT);
    }
    // Reached for an empty locale, "C" and unlisted languages.
    return MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT);
}

LCID GetUserDefaultLCID() {
    return GetUserDefaultLangID();
}
