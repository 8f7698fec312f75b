/*
 * Runs a table of keys and languages through the lookup, covering both languages, unknown keys and
 * an empty key.
 */
#include "framework/codepagedisplayname.h"

#include <gtest/gtest.h>

TEST(CodePageDisplayName, KnownKeysGiveTheNameInTheUILanguage) {
    struct Case {
        const char* key;
        int32_t uiLanguage;
        std::string expected;
    };
    // "37" beside "037" shows that keys are compared as text, and 1252 that a name for Japanese
    // may be in English words.
    const Case cases[] = {
        {"932", 0, "932  Japan (Shift-JIS)"},
        {"950", 0, "950  Chinese (Taiwan; Hong Kong, PRC) "},
        {"037", 0, "037  EBCDIC"},
        {"37", 0, "37"},
        {"12345", 1, "12345"},
        {"", 0, ""},
        // Japanese names are Shift-JIS: "日本語 (Shift-JIS)", "西欧語 (ISO)".
        {"932", 1, "932  \x93\xfa\x96\x7b\x8c\xea (Shift-JIS)"},
        {"28591", 1, "28591  \x90\xbc\x89\xa2\x8c\xea (ISO)"},
        {"1252", 1, "1252  US ANSI (Windows)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodePageDisplayName(c.key, c.uiLanguage), c.expected) << c.key;
}
