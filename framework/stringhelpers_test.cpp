/*
 * Checks the 8-bit string helpers on plain ASCII and on bytes from 0x80 up, which must be neither
 * folded nor trimmed.
 */
#include "framework/stringhelpers.h"

#include <gtest/gtest.h>

TEST(StringHelpers, EqualsIgnoreCaseAsciiFoldsOnlyAsciiLetters) {
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    const Case cases[] = {
        {"RegServer", "REGSERVER", true},
        {"RegServer", "RegServe", false},
        {"", "", true},
        {"a1", "A1", true},
        {"[", "{", false},              // differ only in bit 0x20, not letters
        {"\x82\xa0", "\x82\xa0", true}, // double-byte character, same bytes
        {"\xe0", "\xc0", false},        // bytes above 0x80 compare exactly
    };
    for (const Case& c : cases)
        EXPECT_EQ(EqualsIgnoreCaseAscii(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(StringHelpers, TrimRightStopsAtTheFirstByteThatIsNotAsciiSpace) {
    EXPECT_EQ(TrimRight("Embedding \t\r\n"), "Embedding");
    EXPECT_EQ(TrimRight("   "), "");
    EXPECT_EQ(TrimRight("a \x85"), "a \x85");
    // The second byte of this double-byte character is below 0x80 but no white space, so only the
    // blank after it goes.
    EXPECT_EQ(TrimRight("\x81\x40 "), "\x81\x40");
}

// Covers a count below, at and above the text's length, and zero, which gives an empty text.
TEST(StringHelpers, RightPartTakesTheLastBytes) {
    EXPECT_EQ(RightPart("abcdef", 2), "ef");
    EXPECT_EQ(RightPart("abc", 3), "abc");
    EXPECT_EQ(RightPart("abc", 10), "abc");
    EXPECT_EQ(RightPart("abc", 0), "");
}
