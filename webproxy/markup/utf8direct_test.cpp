/*
 * Checks the direct conversions against the platform's code page converter, which serves as the
 * reference in both directions. Well-formed input must decode to the same text and encode back to
 * the same bytes, malformed input must be refused with the target string as it was, and UTF-16
 * must come out the same wherever it is cut in two.
 */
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

// The encoder's bytes for `text` given in two pieces, cut at `cut`.
std::string encoded(std::u16string_view text, size_t cut) {
    // Each Encode call may need three spare bytes of its own, for a surrogate held before it, so
    // the room for two calls is MostBytes of the whole text plus MostBytes(0).
    std::string bytes(Utf8Encoder::MostBytes(text.size()) + Utf8Encoder::MostBytes(0), '\0');
    Utf8Encoder encoder;
    char* end = encoder.Encode(text.substr(0, cut), bytes.data());
    end = encoder.Encode(text.substr(cut), end);
    end = encoder.Finish(end);
    bytes.resize(size_t(end - bytes.data()));
    return bytes;
}

TEST(Utf8Direct, WellFormedBytesReadAsTheCodePageConverterReadsThem) {
    const std::string cases[] = {
        "",
        "plain ASCII text longer than one word of eight bytes",
        "more than sixteen seven-bit bytes, then caf\xC3\xA9 and more than sixteen again",
        "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
        "\xEF\xBB\xBF<p>byte order mark first",
        "\xF0\x9F\x98\x80 outside the basic plane \xF4\x8F\xBF\xBF",
        "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF",
        std::string("a zero \0 inside", 16),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        // Text already in the string shows that the result is appended; its four letters are
        // dropped again before encoding back.
        std::u16string text = u"kept";
        ASSERT_TRUE(AppendWellFormedUtf8(bytes, text));
        EXPECT_EQ(text, u"kept" + platformWide(bytes));
        EXPECT_EQ(encoded(text.substr(4), 0), bytes);
    }
}

TEST(Utf8Direct, BrokenBytesAreLeftToTheConverter) {
    // The cases reach different checks: ED A0 80 decodes to 0xD800, a surrogate, and F4 90 80 80
    // to 0x110000, one past the last code point.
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

TEST(Utf8Direct, TextInPiecesIsWrittenAsTheCodePageConverterWritesItWhole) {
    // The length 16 of the last text takes in the literal's closing zero, so it holds two zero
    // units.
    const std::u16string cases[] = {
        u"plain text of more than sixteen characters, twice over: plain text of more",
        u"caf\u00E9 \u65E5\u672C\u8A9E and \U0001F600 outside the basic plane \U0010FFFF",
        u"\u0080\u07FF\u0800\uD7FF\uE000\uFFFF seven-bit text after them, long enough",
        u"high at the end \xD83D",
        u"high before a letter \xD83Dx",
        u"low alone \xDE00 here",
        u"two highs \xD83D\xD83D\xDE00",
        std::u16string(u"a zero \0 inside", 16),
    };
    for (const std::u16string& text : cases) {
        const std::string whole = platformBytes(text);
        // Cut at every place, a pair's halves in two pieces included.
        for (size_t cut = 0; cut <= text.size(); ++cut) {
            SCOPED_TRACE(cut);
            EXPECT_EQ(encoded(text, cut), whole);
        }
    }
}

} // namespace
