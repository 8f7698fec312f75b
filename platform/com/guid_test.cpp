/*
 * Checks GUIDs against their text form, their ordering and their creation. Wide and narrow text is
 * parsed and formatted back, so the parser, the formatter and the compile-time literal check one
 * another. Malformed text must be refused with the result untouched. The tests share only a
 * constant and can run in any order.
 */
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

// Being constexpr, the literal is parsed while compiling; later tests use it as the expected
// value.
constexpr GUID engineLocator = MakeGuid("{AF038340-EA1F-4E04-BB88-C61B255876F4}");

TEST(Guid, LiteralHoldsEveryField) {
    EXPECT_EQ(engineLocator.Data1, 0xAF038340u);
    EXPECT_EQ(engineLocator.Data2, 0xEA1F);
    EXPECT_EQ(engineLocator.Data3, 0x4E04);
    // The fourth group, BB88, and the last, C61B255876F4, fill Data4 byte by byte in reading
    // order; the first three groups are whole numbers.
    const BYTE tail[8] = {0xBB, 0x88, 0xC6, 0x1B, 0x25, 0x58, 0x76, 0xF4};
    EXPECT_TRUE(std::equal(tail, tail + 8, engineLocator.Data4));
}

TEST(Guid, TextRoundTrips) {
    // Digits of either case are accepted but capitals are written, so `formatted` differs from
    // `text` in the lower and mixed cases.
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string formatted;
    } cases[] = {
        {"upper", u"{CFF7B35F-B5F9-449B-81DA-2C8978CB4367}",
         u"{CFF7B35F-B5F9-449B-81DA-2C8978CB4367}"},
        {"lower", u"{cff7b35f-b5f9-449b-81da-2c8978cb4367}",
         u"{CFF7B35F-B5F9-449B-81DA-2C8978CB4367}"},
        {"mixed", u"{Af038340-eA1F-4e04-Bb88-c61B255876f4}",
         u"{AF038340-EA1F-4E04-BB88-C61B255876F4}"},
        {"null", u"{00000000-0000-0000-0000-000000000000}",
         u"{00000000-0000-0000-0000-000000000000}"},
        {"all ones", u"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}",
         u"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GUID g;
        ASSERT_TRUE(GuidFromString(c.text, &g));
        EXPECT_EQ(GuidToString(g), c.formatted);
        GUID again;
        ASSERT_TRUE(GuidFromString(GuidToString(g), &again));
        EXPECT_EQ(again, g);
    }
}

TEST(Guid, MalformedTextIsRejected) {
    // The explicit length 38 keeps the string with the NUL from ending there, so its length is
    // right and only one character is wrong.
    const std::u16string cases[] = {
        u"",
        u"{}",
        u"CFF7B35F-B5F9-449B-81DA-2C8978CB4367",                        // no braces
        u"{CFF7B35F-B5F9-449B-81DA-2C8978CB4367",                       // no closing brace
        u"CFF7B35F-B5F9-449B-81DA-2C8978CB4367}",                       // no opening brace
        u"(CFF7B35F-B5F9-449B-81DA-2C8978CB4367)",                      // wrong brackets
        u"{CFF7B35F-B5F9-449B-81DA-2C8978CB4367} ",                     // trailing blank
        u" {CFF7B35F-B5F9-449B-81DA-2C8978CB4367}",                     // leading blank
        u"{CFF7B35F-B5F9-449B-81DA-2C8978CB436}",                       // short last group
        u"{CFF7B35F-B5F9-449B-81DA-2C8978CB43670}",                     // long last group
        u"{CFF7B35FB-5F9-449B-81DA-2C8978CB4367}",                      // hyphen moved
        u"{CFF7B35F-B5F9-449B-81DA2C8978CB4367-}",                      // hyphen moved
        u"{CFF7B35F B5F9-449B-81DA-2C8978CB4367}",                      // blank for hyphen
        u"{CFF7B35G-B5F9-449B-81DA-2C8978CB4367}",                      // not hex
        u"{CFF7B35F-B5F9-449B-81DA-2C8978CB436\uFF10}",                 // full-width digit
        std::u16string(u"{CFF7B35F-B5F9-449B-81DA-2C8978CB436\0}", 38), // embedded NUL
        u"{+FF7B35F-B5F9-449B-81DA-2C8978CB4367}",                      // sign
        u"{0xF7B35F-B5F9-449B-81DA-2C8978CB4367}",                      // hex prefix
    };
    for (const std::u16string& text : cases) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        // A non-null start value makes even a partial write show up in the comparison.
        GUID g = engineLocator;
        EXPECT_FALSE(GuidFromString(text, &g));
        EXPECT_EQ(g, engineLocator) << "a failed parse leaves the result alone";
    }
    // The text is valid here, so only the null result pointer can cause the refusal.
    EXPECT_FALSE(GuidFromString(u"{CFF7B35F-B5F9-449B-81DA-2C8978CB4367}", nullptr));
}

TEST(Guid, NarrowTextParsesAlike) {
    GUID g;
    ASSERT_TRUE(GuidFromString(std::string_view("{af038340-ea1f-4e04-bb88-c61b255876f4}"), &g));
    EXPECT_EQ(g, engineLocator);
    EXPECT_FALSE(GuidFromString(std::string_view("af038340-ea1f-4e04-bb88-c61b255876f4"), &g));
}

TEST(Guid, StringFromGUID2WritesBracedTextAndNul) {
    OLECHAR text[40];
    // 38 characters of text and the NUL make 39, which is both the least capacity and the returned
    // count.
    EXPECT_EQ(StringFromGUID2(engineLocator, text, 39), 39);
    EXPECT_EQ(std::u16string(text), u"{AF038340-EA1F-4E04-BB88-C61B255876F4}");
    EXPECT_EQ(StringFromGUID2(engineLocator, text, 38), 0) << "no room for the NUL";
}

TEST(Guid, ComparesAndHashesByValue) {
    GUID a = MakeGuid("{CFF7B35F-B5F9-449B-81DA-2C8978CB4367}");
    // b differs from a in the last digit of Data1, c in the last byte of Data4, so the ordering
    // must look at both ends.
    GUID b = MakeGuid("{CFF7B360-B5F9-449B-81DA-2C8978CB4367}");
    GUID c = MakeGuid("{CFF7B35F-B5F9-449B-81DA-2C8978CB4368}");
    EXPECT_NE(a, b);
    EXPECT_LT(a, b);
    EXPECT_LT(a, c);
    std::unordered_set<GUID> set{a, b, c, a};
    EXPECT_EQ(set.size(), 3u);
    EXPECT_TRUE(set.count(MakeGuid("{cff7b360-b5f9-449b-81da-2c8978cb4367}")));
}

TEST(Guid, IUnknownHasItsWellKnownIid) {
    EXPECT_EQ(GuidToString(IID_IUnknown), u"{00000000-0000-0000-C000-000000000046}");
    EXPECT_EQ(GUID_NULL, GUID{});
}

} // namespace

TEST(Guid, NewGuidsAreVersionFourAndDiffer) {
    GUID a{}, b{};
    ASSERT_EQ(CoCreateGuid(&a), S_OK);
    ASSERT_EQ(CoCreateGuid(&b), S_OK);
    EXPECT_NE(a, b);
    EXPECT_NE(a, GUID_NULL);
    // The top four bits of Data3 hold the version and the top two of Data4[0] the variant, binary
    // 10. In engineLocator 0x4E04 >> 12 is 4 and 0xBB >> 6 is 2.
    EXPECT_EQ(a.Data3 >> 12, 4);
    EXPECT_EQ(a.Data4[0] >> 6, 2);
    EXPECT_EQ(CoCreateGuid(nullptr), E_POINTER);
}
