/*
 * Leads from a language name to a character set and from there to a code page, and tells which
 * code pages the system offers. A language's code page goes through both tables, so a new language
 * needs a branch in CharsetForLanguage and a character set that the switch knows. The list of
 * installed code pages is the one shared state, filled on first use and guarded by a mutex.
 */
#include "framework/codepages.h"

#include "framework/numbertext.h"
#include "framework/textconversions.h"
#include "platform/win/codepage.h"

#include <algorithm>
#include <mutex>
#include <vector>

BYTE CharsetForLanguage(const std::string& language) {
    if (language == "Japanese")
        return SHIFTJIS_CHARSET;
    if (language == "Korean")
        return HANGUL_CHARSET;
    if (language == "Arabic")
        return ARABIC_CHARSET;
    if (language == "Chinese")
        return GB2312_CHARSET;
    if (language == "Russian")
        return RUSSIAN_CHARSET;
    return ANSI_CHARSET;
}

UINT CodePageForCharset(BYTE charset) {
    switch (charset) {
    case SHIFTJIS_CHARSET:
        return 932;
    case HANGUL_CHARSET:
        return 949;
    case JOHAB_CHARSET:
        return 1361;
    case GB2312_CHARSET:
        return 936;
    case CHINESEBIG5_CHARSET:
        return 950;
    case GREEK_CHARSET:
        return 1253;
    case TURKISH_CHARSET:
        return 1254;
    case VIETNAMESE_CHARSET:
        return 1258;
    case HEBREW_CHARSET:
        return 1255;
    case ARABIC_CHARSET:
        return 1256;
    case RUSSIAN_CHARSET:
        return 1251;
    case THAI_CHARSET:
        return 874;
    case EASTEUROPE_CHARSET:
        return 1250;
    default:
        return 1252;
    }
}

UINT CodePageForLanguage(const std::string& language) {
    return CodePageForCharset(CharsetForLanguage(language));
}

UINT CodePageForLanguageW(const std::u16string& language) {
    return CodePageForLanguage(WideToMultiByte(language));
}

bool IsUnicodeCodePage(int32_t codePage) {
    return IntToString(codePage) == "1200";
}

bool IsCodePageInstalled(const std::string& codePage) {
    static std::mutex mutex;
    static std::vector<std::string> installed;
    const std::string wanted = codePage == "51932" || codePage == "50220" ? "932" : codePage;
    std::lock_guard lock(mutex);
    // An empty list means not yet enumerated; once filled it is kept, so code pages added later
    // are not seen. The lock covers both the filling and the search. The lambda captures nothing,
    // since the list is static, and can therefore be passed as a plain callback.
    if (installed.empty())
        EnumSystemCodePagesA(
            [](const char* page) {
                installed.push_back(page);
                return TRUE;
            },
            CP_INSTALLED);
    return std::find(installed.begin(), installed.end(), wanted) != installed.end();
}

bool IsCodePageInstalled(int32_t codePage) {
    return IsCodePageInstalled(IntToString(codePage));
}
