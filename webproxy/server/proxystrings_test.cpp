/*
 * Pins down the edge cases of the text helpers: bytes outside ASCII, NULs inside a text, indexes
 * at the end and counts of either kind. Texts with a NUL inside carry the s suffix, since a plain
 * literal would be cut at the NUL.
 */
#include "webproxy/server/proxystrings.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(ProxyStrings, TrimmingStopsAtBytesOutsideAscii) {
    EXPECT_EQ(TrimLeft(" \t\r\n x "), "x ");
    EXPECT_EQ(TrimLeft("\x81\x40 x"), "\x81\x40 x");
    EXPECT_EQ(TrimRight(" x \x81 "), " x \x81");
}

TEST(ProxyStrings, PiecesOfTexts) {
    EXPECT_EQ(Left("ab\0cd"s, 4), "ab\0c"s);
    EXPECT_EQ(Left("ab", 5), "ab");
    EXPECT_EQ(Right("abcd", 2), "cd");
    // Mid stops at the NUL, whereas Left above counts it as one of its four characters.
    EXPECT_EQ(Mid("ab\0cd"s, 1), "b");
    EXPECT_EQ(Mid("abc", 3), "");
    EXPECT_EQ(MidW(u"abc", 1), u"bc");
}

TEST(ProxyStrings, CaseChangesOnlyAsciiLetters) {
    std::string name = "Content-\0TYPE\x81\xC1"s;
    ToLower(name);
    EXPECT_EQ(name, "content-\0type\x81\xC1"s);
    std::string upper = "abc-def";
    // Starts at index 4, so "abc-" stays as it is.
    ToUpper(upper, 4);
    EXPECT_EQ(upper, "abc-DEF");
    std::u16string wide = u"\u00e9ab";
    ToUpperW(wide);
    EXPECT_EQ(wide, u"\u00e9AB");
}

TEST(ProxyStrings, EqualNoCaseWComparesLengthsAndLetters) {
    EXPECT_TRUE(EqualNoCaseW(u"ABC", 3, u"abc", -1));
    EXPECT_FALSE(EqualNoCaseW(u"ABC", 3, u"abcd", -1));
    // The count of 3 leaves the D out.
    EXPECT_TRUE(EqualNoCaseW(u"ABCD", 3, u"abc", 3));
    // The two differ only in case, but are not ASCII letters.
    EXPECT_FALSE(EqualNoCaseW(u"\u00c9", 1, u"\u00e9", 1));
    EXPECT_TRUE(EqualNoCase("Content-Type", "CONTENT-type"));
    EXPECT_TRUE(StartsWithNoCase("translatepage|x", "TranslatePage|"));
    EXPECT_FALSE(StartsWithNoCase("Trans", "TranslatePage|"));
}

} // namespace
