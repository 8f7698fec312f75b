#include "webproxy/markup/utf8direct.h"

#include "platform/win/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string platformWide(std::string_view bytes) {
    std::u16string text;
    EXPECT_TRUE(MultiByteToWideString(CP_UTF8, 0, bytes, text));
    return text;
}

std::string platformBytes(std::u16string_view text) {
    std::string bytes;
    EXPECT_TRUE(WideToMultiByteString(CP_UTF8, 0, text, bytes));
    return bytes;
}

TEST(Utf8Direct, WellFormedBytesReadAsTheCodePageConverterReadsThem) {
    const std::string cases[] = {
        "",
        "plain ASCII text longer than one word of eight bytes",
        "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
        "\xEF\xBB\xBF<p>byte order mark first",
        "\xF0\x9F\x98\x80 outside the basic plane \xF4\x8F\xBF\xBF",
        "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF",
        std::string("a zero \0 inside", 16),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        std::u16string text = u"kept";
        ASSERT_TRUE(AppendWellFormedUtf8(bytes, text));
        EXPECT_EQ(text, u"kept" + platformWide(bytes));
        std::string back = "kept";
        ASSERT_TRUE(AppendUtf8OfWellFormed(text.substr(4), back));
        EXPECT_EQ(back, "kept" + platformBytes(text.substr(4)));
        EXPECT_EQ(back, "kept" + bytes);
    }
}

TEST(Utf8Direct, BrokenBytesAreLeftToTheConverter) {
    const std::string cases[] = {
        "lone continuation \x80",
        "cut at the end \xE6\x97",
        "cut in the middle \xE6\x97 of text",
        "overlong \xC0\xAF and \xE0\x80\xAF",
        "surrogate \xED\xA0\x80",
        "past the last code point \xF4\x90\x80\x80",
        "not a lead byte \xF8\x88\x80\x80\x80",
        "ASCII run then a break 12345678\xFF",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        std::u16string text = u"kept";
        EXPECT_FALSE(AppendWellFormedUtf8(bytes, text));
        EXPECT_EQ(text, u"kept");
    }
}

TEST(Utf8Direct, LoneSurrogatesAreLeftToTheConverter) {
    const std::u16string cases[] = {
        u"high at the end \xD83D",
        u"high before a letter \xD83Dx",
        u"low alone \xDE00 here",
        u"two highs \xD83D\xD83D\xDE00",
    };
    for (const std::u16string& text : cases) {
        std::string bytes = "kept";
        EXPECT_FALSE(AppendUtf8OfWellFormed(text, bytes));
        EXPECT_EQ(bytes, "kept");
    }
}

} // namespace
