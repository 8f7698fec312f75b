/*
 * Checks which code page is chosen for page bytes that may be incomplete, and where such bytes can
 * be cut without splitting a character. Each test runs a table through one function, with
 * SCOPED_TRACE naming the case in a failure. Some byte strings appear twice, once with more to
 * come and once complete, since 0 is an answer only while more may come.
 */
#include "webproxy/markup/pagecharsetsniffer.h"

#include "platform/testing/iconvconverter.h"
#include "platform/testing/japanesesample.h"

#include <gtest/gtest.h>

namespace {

TEST(PageCharsetSniffer, WhatTheBytesSay) {
    const std::string japanese = RepeatedText(kJisSampleText, 400);
    // In CP932 these two characters are 93 FA 96 7B, three bytes above 7 bits. That is under the
    // 64 of kJapaneseEvidence, so the answer is 0 while more may come and 932 once the bytes are
    // complete.
    const std::string fewJapanese = IconvFromUtf8("CP932", "日本");
    struct Case {
        const char* name;
        std::string bytes;
        bool complete;
        UINT codePage; // 0: cannot tell yet
    };
    const Case cases[] = {
        {"a UTF-8 mark", "\xEF\xBB\xBFtext", false, 65001},
        {"a UTF-16 mark", "\xFF\xFEt\0", false, kUtf16LittleEndian},
        {"a big-endian UTF-16 mark", "\xFE\xFF\0t", false, kUtf16BigEndian},
        {"ISO-2022-JP escapes", IconvFromUtf8("ISO-2022-JP", japanese), false, 50220},
        {"7-bit text, more to come", "<html><p>text", false, 0},
        {"7-bit text, all of it", "<html><p>text", true, 1252},
        {"UTF-8", "caf\xC3\xA9", false, 65001},
        {"UTF-8 cut in its first character", "caf\xC3", false, 0},
        {"UTF-8 cut, all of it", "caf\xC3", true, 1252},
        {"Shift-JIS", IconvFromUtf8("CP932", japanese), false, 932},
        {"EUC-JP", IconvFromUtf8("EUC-JP-MS", japanese), false, 51932},
        {"a little Shift-JIS, more to come", fewJapanese, false, 0},
        {"a little Shift-JIS, all of it", fewJapanese, true, 932},
        {"Latin text that no Japanese encoding reads", "Caf\xE9 \xE0 la cr\xE8me", false, 1252},
        {"Latin text that reads as Shift-JIS, more to come", "\x80 12 se\xF1or", false, 0},
        {"Latin text, all of it", "Le caf\xE9 du M\xFCller, \x80 12.", true, 1252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SniffPageCodePage(c.bytes, c.complete), c.codePage);
    }
    // After the start of the body a mark is just bytes.
    EXPECT_EQ(SniffPageCodePage("\xFE\xFF"
                                "abc",
                                true, false),
              1252u);
}

TEST(PageCharsetSniffer, BytesAreCutAtCharacterBoundaries) {
    struct Case {
        const char* name;
        std::string bytes;
        UINT codePage;
        size_t length;
    };
    // Broken UTF-8 waits while it is shorter than four bytes and touches the end: after the "a",
    // 80 80 is a run of two, so the cut is at 1, but FA 80 80 80 has its full four and passes
    // whole. Shift-JIS is walked from the start, so the 9F after 88 counts as a trail byte
    // although it could also be a lead byte.
    const Case cases[] = {
        {"a Shift-JIS lead byte last", "ab\x82", 932, 2},
        {"a Shift-JIS trail byte in the lead range", "\x88\x9F", 932, 2},
        {"a Shift-JIS character then a lead byte", "\x88\x9F\x88", 932, 2},
        {"half-width katakana", "\xB1\xB2", 932, 2},
        {"UTF-8 cut after two of three bytes", "a\xE6\x97", 65001, 1},
        {"UTF-8 whole", "a\xE6\x97\xA5", 65001, 4},
        {"UTF-8 cut after one of four", "a\xF0", 65001, 1},
        {"broken UTF-8 that more bytes could join", "a\x80\x80", 65001, 1},
        {"broken UTF-8 as long as it goes", "\xFA\x80\x80\x80", 65001, 4},
        {"broken UTF-8 before 7-bit text",
         "\xFA\x82"
         "a",
         65001, 3},
        {"EUC-JP cut", "a\xC6", 51932, 1},
        {"EUC-JP three bytes cut", "a\x8F\xA1", 51932, 1},
        {"UTF-16 odd", std::string("a\0b", 3), kUtf16LittleEndian, 2},
        {"an escape sequence cut", "ab\x1B$", 50220, 2},
        {"single-byte code page", "ab\xE9", 1252, 3},
        {"GBK lead byte last", "ab\x81", 936, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompleteCharactersLength(c.bytes, c.codePage), c.length);
    }
    // Escape is below 0x80 yet ends the run, because it may open an ISO-2022-JP sequence.
    EXPECT_EQ(SevenBitLength("abc\x1B$B"), 3u);
    EXPECT_EQ(SevenBitLength("abc\xE9z"), 3u);
    EXPECT_EQ(SevenBitLength("abc"), 3u);
}

} // namespace
