/*
 * Tests the conversions through the public functions, with helpers that ask for a size and then
 * convert, as a Win32 caller would. Fixed samples check known byte strings in many code pages, and
 * further cases cover invalid input, held-back characters, default characters, buffer sizes and
 * enumeration. Page 932 is also compared exhaustively with iconv, which serves as the reference
 * for its tables. The ANSI code page is process-wide state, so the test that changes it must put
 * 932 back.
 */
#include "platform/win/codepage.h"

#include "platform/testing/iconvconverter.h"
#include "platform/win/hresult.h"
#include "platform/win/lasterror.h"
#include "platform/win/shiftjistable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A failed conversion gives 0 units and so an empty string, which is how the strict checks below
// recognise a refusal.
std::u16string toWide(UINT cp, const std::string& bytes, DWORD flags = 0) {
    int n = MultiByteToWideChar(cp, flags, bytes.data(), int(bytes.size()), nullptr, 0);
    std::u16string out(size_t(n), u'\0');
    if (n > 0)
        MultiByteToWideChar(cp, flags, bytes.data(), int(bytes.size()), out.data(), n);
    return out;
}

// Both calls write usedDefault when given; the value from the second one stays.
std::string toBytes(UINT cp, const std::u16string& text, BOOL* usedDefault = nullptr) {
    int n =
        WideCharToMultiByte(cp, 0, text.data(), int(text.size()), nullptr, 0, nullptr, usedDefault);
    std::string out(size_t(n), '\0');
    if (n > 0)
        WideCharToMultiByte(cp, 0, text.data(), int(text.size()), out.data(), n, nullptr,
                            usedDefault);
    return out;
}

// What iconv makes of the bytes or units, or nothing when it refuses them.
template <typename Text>
std::optional<std::string> byIconv(IconvConverter& iconv, const Text& text) {
    // IconvConverter reports refused input by throwing; the empty optional keeps that apart from
    // an empty result.
    try {
        // The size is in bytes: one per element for a std::string, two for a std::u16string.
        return iconv.convert(text.data(), text.size() * sizeof(text[0]));
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

// Takes UTF-16LE bytes and copies them as they are, which suits a little-endian host. An odd last
// byte would be dropped.
std::u16string unitsOf(const std::string& utf16) {
    std::u16string units(utf16.size() / 2, u'\0');
    std::copy_n(utf16.data(), units.size() * 2, reinterpret_cast<char*>(units.data()));
    return units;
}

struct Sample {
    // Becomes part of the test name for kSamples, where gtest allows letters, digits and
    // underscores. Tables that merely print it may use spaces.
    const char* name;
    UINT codePage;
    std::string bytes;
    std::u16string text;
};

// Byte strings written out so that the expected characters are independent of our tables.
const Sample kSamples[] = {
    {"ascii", 932, "Hello, world", u"Hello, world"},
    {"sjis_kanji", 932, "\x93\xfa\x96\x7b\x8c\xea", u"日本語"},
    {"sjis_backslash_tilde_stay_ascii", 932, "\\~", u"\\~"},
    {"sjis_nec_circled_one", 932, "\x87\x40", u"①"},
    {"sjis_halfwidth_katakana", 932, "\xb1\xb2", u"ｱｲ"},
    {"sjis_windows_single_bytes", 932, "\x80\xa0\xfd\xfe\xff", u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
    {"eucjp", 51932, "\xc6\xfc\xcb\xdc", u"日本"},
    {"eucjp_halfwidth_katakana", 51932, "\x8e\xb1", u"ｱ"},
    {"gbk", 936, "\xd6\xd0\xce\xc4", u"中文"},
    {"korean", 949, "\xc7\xd1\xb1\xdb", u"한글"},
    {"big5", 950, "\xa4\xa4\xa4\xe5", u"中文"},
    {"cp1252_euro", 1252, "\x80\xe9", u"€é"},
    {"cp1251", 1251, "\xcf\xf0\xe8", u"При"},
    {"utf8", 65001, "\xe6\x97\xa5\xf0\x9f\x98\x80", u"日\U0001F600"},
    {"iso2022jp", 50220, "\x1b$BF|K\\\x1b(B", u"日本"},
    {"iso2022jp_katakana_esc_i", 50221, "\x1b(I12\x1b(B", u"ｱｲ"},
    {"iso2022jp_nec_special", 50220, "\x1b$B-!\x1b(B", u"①"},
};

class CodePageSamples : public testing::TestWithParam<Sample> {};

TEST_P(CodePageSamples, DecodeAndEncodeRoundTrip) {
    const Sample& s = GetParam();
    EXPECT_EQ(toWide(s.codePage, s.bytes), s.text);
    // Starts as TRUE so that the check below proves the encoder cleared it.
    BOOL usedDefault = TRUE;
    // Compares the text after a round trip and not the bytes, which leaves the encoder free to
    // choose another valid byte form.
    EXPECT_EQ(toWide(s.codePage, toBytes(s.codePage, s.text, &usedDefault)), s.text);
    EXPECT_FALSE(usedDefault);
}

INSTANTIATE_TEST_SUITE_P(All, CodePageSamples, testing::ValuesIn(kSamples),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(CodePages, AnsiCodePageIs932AndSettable) {
    EXPECT_EQ(GetACP(), 932u);
    EXPECT_EQ(toWide(CP_ACP, "\x82\xa0"), u"あ");
    // An assertion, because the checks after it make no sense if the page was not changed.
    ASSERT_TRUE(SetACP(1252));
    EXPECT_EQ(toWide(CP_ACP, "\xe9"), u"é");
    // The refused call must leave 1252 in force.
    EXPECT_FALSE(SetACP(12345));
    // Other tests expect 932, and the setting outlives this one.
    ASSERT_TRUE(SetACP(932));
}

TEST(CodePages, UnknownCodePageIsNotInstalledAndFailsCleanly) {
    EXPECT_FALSE(IsValidCodePage(12345));
    EXPECT_TRUE(IsValidCodePage(932));
    EXPECT_TRUE(IsValidCodePage(50220));
    char16_t out[4];
    // Clears any error from an earlier call, so the check below sees what this call set.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(12345, 0, "abc", 3, out, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    char bytes[4];
    EXPECT_EQ(WideCharToMultiByte(12345, 0, u"abc", 3, bytes, 4, nullptr, nullptr), 0);
}

TEST(CodePages, InvalidInputFollowsReplacementRules) {
    struct Case {
        const char* name;
        UINT codePage;
        std::string bytes;
        std::u16string expected;
    };
    // Some literals are split because a hex escape takes in all hex digits after it: "\xffb" would
    // not be FF followed by 'b'. In 82 20 the trail is below 0x40, so the space stays; in E6 97
    // both bytes belong to one cut sequence and give one U+FFFD.
    const Case cases[] = {
        {"lone lead byte at end", 932, "a\x82", u"a\u30FB"},
        {"lead byte with bad trail", 932, "\x82\x20z", u"\u30FB z"},
        {"invalid utf8", 65001,
         "a\xff"
         "b",
         u"a\uFFFDb"},
        {"truncated utf8", 65001, "a\xe6\x97", u"a\uFFFD"},
        {"cut jis pair", 50220, "\x1b$BF", u"\u30FB"},
        // The C library skips this unassigned pair itself instead of
        // stopping at it: nothing is read past the end, nothing after it lost.
        {"unassigned korean pair", 949, "\xa2\xe8", u"?"},
        {"unassigned korean pair then text", 949,
         "\xa2\xe8"
         "AB\xb0\xa1",
         u"?AB가"},
        {"two unassigned korean pairs", 949,
         "\xa2\xe8\xa2\xe8"
         "C",
         u"??C"},
        {"invalid byte after a vietnamese letter", 1258,
         "a\x81"
         "b",
         u"a?b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toWide(c.codePage, c.bytes), c.expected) << c.name;

    char16_t out[8];
    SetLastError(0);
    // Strict mode turns the same cut lead byte from a replacement into a failure.
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "a\x82", 2, out, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    SetLastError(0);
    // Strict mode must also notice a pair that iconv passes over by itself.
    EXPECT_EQ(MultiByteToWideChar(949, MB_ERR_INVALID_CHARS, "\xa2\xe8", 2, out, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
}

// Vietnamese and Hong Kong converters hold a character back until they see
// whether the next one combines with it; the last one must not be lost.
TEST(CodePages, LastCharacterOfCombiningCodePagesIsKept) {
    // In 1258 an 'a' may still combine with a following mark, so on its own it comes out only when
    // the converter is flushed. 88 66 in 950 waits in the same way.
    const Sample cases[] = {
        {"vietnamese letter", 1258, "a", u"a"},
        {"vietnamese word", 1258, "caf\xe9", u"caf\u00e9"},
        {"hong kong letter", 950, "\x88\x66", u"\u00ca"},
        {"hong kong letter after text", 950, "x\x88\x66", u"x\u00ca"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toWide(c.codePage, c.bytes), c.text) << c.name;
        // The encoder has to give back exactly these bytes, so a character lost at the end would
        // show here too.
        EXPECT_EQ(toBytes(c.codePage, c.text), c.bytes) << c.name;
    }
}

// Code page 932 goes by tables read from iconv: every byte and pair decodes,
// and every unit encodes, as iconv has them; where iconv refuses, by the
// replacement rules.
TEST(CodePages, ShiftJisAgreesWithIconvEverywhere) {
    IconvConverter toWideByIconv("UTF-16LE", "CP932");
    // Bytes 80, A0, FD, FE and FF, which iconv refuses, map to these units. Position links the two
    // lists: index 1 pairs A0 with U+F8F0, so their order must match.
    const std::u16string windowsSingles = u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3";
    for (unsigned first = 0; first < 256; ++first) {
        const std::string single(1, char(first));
        if (!ShiftJisTable::IsLeadByte(BYTE(first))) {
            // Without an iconv result the byte has to be one of the five above; its index selects
            // the expected unit.
            const auto expected = byIconv(toWideByIconv, single);
            EXPECT_EQ(
                toWide(932, single),
                expected
                    ? unitsOf(*expected)
                    : std::u16string(
                          1, windowsSingles[std::string("\x80\xA0\xFD\xFE\xFF").find(char(first))]))
                << first;
            continue;
        }
        // A lead byte with nothing after it is invalid whatever its value.
        EXPECT_EQ(toWide(932, single), u"\u30FB") << first;
        for (unsigned second = 0; second < 256; ++second) {
            const std::string pair{char(first), char(second)};
            const auto expected = byIconv(toWideByIconv, pair);
            std::u16string replaced = u"\u30FB";
            // A trail below 0x40 is not swallowed: 82 20 gives U+30FB and a space, while a refused
            // pair with a higher trail gives U+30FB alone.
            if (second < 0x40)
                replaced += char16_t(second);
            // ASSERT stops at the first mismatch, which keeps a broken table from printing
            // thousands of lines.
            ASSERT_EQ(toWide(932, pair), expected ? unitsOf(*expected) : replaced)
                << first << " " << second;
            // Strict decoding must fail for exactly the pairs iconv refuses. An empty result means
            // failure here, as a valid pair yields text.
            ASSERT_EQ(toWide(932, pair, MB_ERR_INVALID_CHARS).empty(), !expected);
        }
    }

    IconvConverter fromWideByIconv("CP932", "UTF-16LE");
    for (unsigned unit = 0; unit < 0x10000; ++unit) {
        // A surrogate alone is not a character, which leaves 65536 - 2048 = 63488 units to
        // compare.
        if (unit >= 0xD800 && unit < 0xE000)
            continue;
        const std::u16string text(1, char16_t(unit));
        const auto expected = byIconv(fromWideByIconv, text);
        BOOL usedDefault = FALSE;
        const std::string bytes = toBytes(932, text, &usedDefault);
        const size_t windows = windowsSingles.find(char16_t(unit));
        // iconv's answer comes first, then the five Windows single bytes; what remains must become
        // '?' and set the flag.
        if (expected)
            ASSERT_EQ(bytes, *expected) << unit;
        else if (windows != windowsSingles.npos)
            ASSERT_EQ(bytes, std::string(1, "\x80\xA0\xFD\xFE\xFF"[windows])) << unit;
        else
            ASSERT_TRUE(bytes == "?" && usedDefault) << unit;
    }
}

TEST(CodePages, UnmappableCharactersUseTheDefaultCharacter) {
    BOOL used = FALSE;
    // U+0101 is missing from 932, while its neighbours must come through unchanged.
    EXPECT_EQ(toBytes(932, u"a\u0101b", &used), "a?b");
    EXPECT_TRUE(used);
    // A character outside the BMP is one character and gets one default.
    EXPECT_EQ(toBytes(1252, u"x\U0001F600y", &used), "x?y");
    char out[4];
    // The result is 1 because a default character counts as one written byte.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u0101", 1, out, 4, "*", &used), 1);
    EXPECT_EQ(out[0], '*');
    // 7-bit JIS lacks the Windows single bytes and the IBM rows of 932; the
    // character after each stays.
    used = FALSE;
    // U+F8F3, U+F8F1 and U+2170 become one '?' each. 932 can encode all three, so the flag has to
    // come from the second step, from Shift-JIS to JIS.
    EXPECT_EQ(toBytes(50220, u"\uF8F3a\uF8F1\u2170b", &used), "?a??b");
    EXPECT_TRUE(used);
}

TEST(CodePages, LengthsAndBuffersFollowWindows) {
    // -1 converts the terminating NUL too.
    EXPECT_EQ(MultiByteToWideChar(932, 0, "ab", -1, nullptr, 0), 3);
    // Two pairs and the NUL: 2 + 2 + 1 = 5 bytes.
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"日本", -1, nullptr, 0, nullptr, nullptr), 5);
    char16_t small[1];
    SetLastError(0);
    // Two units do not fit in one, and the call reports failure instead of a shortened count.
    EXPECT_EQ(MultiByteToWideChar(932, 0, "ab", 2, small, 1), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    SetLastError(0);
    // An explicit length of 0 is a bad parameter, not an empty success.
    EXPECT_EQ(MultiByteToWideChar(932, 0, "ab", 0, small, 1), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(CodePages, LeadBytes) {
    EXPECT_TRUE(IsDBCSLeadByteEx(932, 0x82));
    // In 932 the byte A1 stands alone, while in 936 it starts a pair.
    EXPECT_FALSE(IsDBCSLeadByteEx(932, 0xA1));
    EXPECT_TRUE(IsDBCSLeadByteEx(936, 0xA1));
    EXPECT_FALSE(IsDBCSLeadByteEx(1252, 0x82));
}

TEST(CodePages, Iso2022JpWritesEscapesAndReturnsToAscii) {
    // The pair for the kanji is "F|", between an escape that enters the two-byte set and one that
    // returns to ASCII before 'b'.
    EXPECT_EQ(toBytes(50220, u"a日b"), "a\x1b$BF|\x1b(Bb");
    // The closing escape is written even with no text after it, so the output ends in ASCII.
    EXPECT_EQ(toBytes(50221, u"ｱ"), "\x1b(I1\x1b(B");
}

TEST(CodePages, EnumeratesInstalledCodePagesInDecimal) {
    std::vector<std::string> installed;
    EXPECT_TRUE(EnumSystemCodePagesA(
        [&](const char* codePage) {
            // Copies the text, as the pointer is good for the duration of the callback only.
            installed.push_back(codePage);
            return TRUE;
        },
        CP_INSTALLED));
    // Checks for presence alone, so the order and further pages may vary. 50220 covers the pages
    // added outside the main table.
    for (const char* expected : {"932", "936", "949", "950", "1252", "51932", "50220", "65001"})
        EXPECT_NE(std::find(installed.begin(), installed.end(), expected), installed.end())
            << expected;

    int calls = 0;
    // The first call returns TRUE and the second FALSE, so a third call would mean that the stop
    // was ignored.
    EnumSystemCodePagesA([&](const char*) { return ++calls < 2 ? TRUE : FALSE; }, CP_INSTALLED);
    EXPECT_EQ(calls, 2);
    // Flags of 0 choose neither list and are refused.
    EXPECT_FALSE(EnumSystemCodePagesA([](const char*) { return TRUE; }, 0));
}
