/*
 * Checks the conversions between UTF-16 and 8-bit code pages, mostly by running the same pair of
 * texts in both directions, and the trimming of Unicode white space. The ANSI code page is shared
 * by the process, so tests that need another one change it through a guard object that puts the
 * old one back when it goes out of scope.
 */
#include "framework/textconversions.h"

#include "platform/win/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Restores the ANSI code page a test changed.
class AnsiCodePage {
public:
    // The member initializer runs before the body, so the old page is saved before the new one is
    // set.
    explicit AnsiCodePage(UINT codePage) : saved_(GetACP()) { EXPECT_TRUE(SetACP(codePage)); }
    ~AnsiCodePage() { SetACP(saved_); }

private:
    UINT saved_;
};

std::u16string repeat(const std::u16string& unit, size_t count) {
    std::u16string out;
    for (size_t i = 0; i < count; ++i)
        out += unit;
    return out;
}

std::string repeat(const std::string& unit, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += unit;
    return out;
}

// A length in UTF-16 units; the 8-bit text made from it is nearly twice as long.
struct Boundary {
    const char* name;
    size_t length;
};

class ConversionBoundary : public testing::TestWithParam<Boundary> {};

// Double-byte characters to the last byte of twice the length, in the ANSI
// code page and in another.
TEST_P(ConversionBoundary, LongDoubleByteTextsConvertWhole) {
    const size_t n = GetParam().length;
    // The last character takes one byte, the others two: 10000 units make 2 * 9999 + 1 = 19999
    // bytes.
    const std::u16string wide = repeat(u"日", n - 1) + u"ｱ";
    const std::string sjis = repeat(std::string("\x93\xfa"), n - 1) + "\xb1";

    // The forms without a code page use the ANSI one, which must encode these characters as 932
    // does when the test starts.
    EXPECT_EQ(WideToMultiByte(wide), sjis);
    EXPECT_EQ(WideToMultiByteInCodePage(wide, 932), sjis);
    EXPECT_EQ(MultiByteToWide(sjis), wide);
    EXPECT_EQ(MultiByteToWideInCodePage(sjis, 932), wide);

    // With 1252 as the ANSI page, a call that names 932 must still give the same result.
    AnsiCodePage latin(1252);
    EXPECT_EQ(WideToMultiByteInCodePage(wide, 932), sjis);
    EXPECT_EQ(MultiByteToWideInCodePage(sjis, 932), wide);
}

// Either side of the length up to which ANSI text was once converted on the stack.
INSTANTIATE_TEST_SUITE_P(Lengths, ConversionBoundary,
                         testing::Values(Boundary{"at_limit", 10000},
                                         Boundary{"past_limit", 10001}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(TextConversions, ExplicitCodePages) {
    struct Case {
        const char* name;
        UINT codePage;
        std::string bytes;
        std::u16string text;
    };
    // In "euc" the half-width character takes the prefix byte 0x8e. In "jis" escape sequences
    // switch to the two-byte set and back to ASCII before the "a".
    const Case cases[] = {
        {"empty", 932, "", u""},
        {"utf8", 65001, "\xe6\x97\xa5\xe6\x9c\xac", u"日本"},
        {"latin", 1252, "caf\xe9", u"café"},
        {"euc", 51932, "\xc6\xfc\x8e\xb1", u"日ｱ"},
        {"jis", 50220, "\x1b$BF|\x1b(Ba", u"日a"},
    };
    // Each case runs both ways, so its bytes must be exactly those the encoder writes, escape
    // sequences included.
    for (const auto& c : cases) {
        EXPECT_EQ(MultiByteToWideInCodePage(c.bytes, c.codePage), c.text) << c.name;
        EXPECT_EQ(WideToMultiByteInCodePage(c.text, c.codePage), c.bytes) << c.name;
    }
}

// The length 5 is passed because a string made from the pointer alone would end at "ab".
TEST(TextConversions, ZeroCharacters) {
    // The 8-bit result is a C string; the UTF-16 result keeps every unit.
    EXPECT_EQ(WideToMultiByte(std::u16string(u"ab\0cd", 5)), "ab");
    EXPECT_EQ(MultiByteToWide(std::string("ab\0cd", 5)), std::u16string(u"ab\0cd", 5));
    EXPECT_EQ(MultiByteToWideInCodePage(std::string("ab\0cd", 5), 65001),
              std::u16string(u"ab\0cd", 5));
}

TEST(TextConversions, InvalidInputAndUnknownCodePages) {
    EXPECT_EQ(MultiByteToWide("a\x82"), u"a\u30FB"); // a lone lead byte at the end
    EXPECT_EQ(WideToMultiByte(u"a\u0101"), "a?");
    // An unknown code page gives an empty text in both directions, not an exception.
    EXPECT_EQ(MultiByteToWideInCodePage("abc", 12345), u"");
    EXPECT_EQ(WideToMultiByteInCodePage(u"abc", 12345), "");
}

TEST(TextConversions, AnsiCodePageOfMoreThanTwoBytesACharacter) {
    AnsiCodePage utf8(65001);
    const std::u16string text = repeat(u"日", 100);
    // The 100 units become 300 bytes, more than the 200 reserved for them, so the result has to
    // grow while it is written.
    EXPECT_EQ(WideToMultiByte(text), repeat(std::string("\xe6\x97\xa5"), 100));
    EXPECT_EQ(MultiByteToWide(repeat(std::string("\xe6\x97\xa5"), 100)), text);
}

TEST(TextConversions, TrimWhitespace) {
    struct Case {
        std::u16string text;
        std::u16string trimmed;
    };
    // The ideographic, no-break and em spaces are trimmed, the blank inside "a b" stays, and
    // U+30FB is not white space.
    const Case cases[] = {
        {u"", u""},
        {u" \t\r\n", u""},
        {u"  a b  ", u"a b"},
        {u"\u3000全角\u3000", u"全角"},
        {u"\u00A0x\u2003", u"x"},
        {u"ab", u"ab"},
        {u"\u30FBa\u30FB", u"\u30FBa\u30FB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrimWhitespace(c.text), c.trimmed);
}
