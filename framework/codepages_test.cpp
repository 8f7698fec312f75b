/*
 * Checks the tables from language to character set to code page with literal numbers, then the
 * installed list. The last test also covers the number texts, which the integer form of
 * IsCodePageInstalled relies on.
 */
#include "framework/codepages.h"

#include "framework/numbertext.h"

#include <gtest/gtest.h>

TEST(CodePages, LanguagesGiveCharsetsAndCodePages) {
    struct Case {
        const char* language;
        BYTE charset;
        UINT codePage;
    };
    // "japanese" falls to the default because names are matched with their case, and an empty name
    // does the same.
    const Case cases[] = {
        {"Japanese", 128, 932}, {"Korean", 129, 949}, {"Arabic", 178, 1256}, {"Chinese", 134, 936},
        {"Russian", 204, 1251}, {"English", 0, 1252}, {"japanese", 0, 1252}, {"", 0, 1252},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CharsetForLanguage(c.language), c.charset) << c.language;
        EXPECT_EQ(CodePageForLanguage(c.language), c.codePage) << c.language;
    }
    EXPECT_EQ(CodePageForLanguageW(u"Chinese"), 936u);
}

TEST(CodePages, CharsetsGiveCodePages) {
    const std::pair<BYTE, UINT> cases[] = {
        {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},  {161, 1253},
        {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {204, 1251}, {222, 874},
        {238, 1250}, {0, 1252},   {1, 1252},   {186, 1252}, {255, 1252},
    };
    for (const auto& [charset, codePage] : cases)
        EXPECT_EQ(CodePageForCharset(charset), codePage) << int(charset);
}

TEST(CodePages, InstalledCodePagesAreThoseThatConvert) {
    EXPECT_TRUE(IsCodePageInstalled(932));
    EXPECT_TRUE(IsCodePageInstalled("1252"));
    // Compared with the answer for 932 rather than with true: both are looked up under that key,
    // so the answers must agree either way.
    EXPECT_EQ(IsCodePageInstalled(51932), IsCodePageInstalled(932));
    EXPECT_EQ(IsCodePageInstalled(50220), IsCodePageInstalled(932));
    EXPECT_FALSE(IsCodePageInstalled(12345));
    EXPECT_FALSE(IsCodePageInstalled(1361)); // no converter for Johab
    EXPECT_FALSE(IsCodePageInstalled("0932"));
}

TEST(CodePages, UnicodeCodePageAndNumberTexts) {
    EXPECT_TRUE(IsUnicodeCodePage(1200));
    EXPECT_FALSE(IsUnicodeCodePage(1201));
    EXPECT_EQ(IntToString(-12), "-12");
    EXPECT_EQ(StringToInt(""), 0);
    // The leading blank is skipped and reading stops at the first character that is no digit.
    EXPECT_EQ(StringToInt(" 932x"), 932);
}
