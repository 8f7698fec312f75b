/*
 * Runs the page text reader over served responses and compares its text with what iconv makes of
 * the same bytes, so that the expected text comes from a separate decoder. Reading builds the
 * page, the notifier and the reader, and passes on the declared code page before the first read,
 * since that choice steers how the first block is decoded. The tests then drain the reader to its
 * empty block and check the text, the code page it settled on, or how the blocks were cut. They
 * cover charset detection, characters and tags cut at a block's end, bodies that stop in the
 * middle of something, and bytes that arrive in pieces.
 */
#include "webproxy/markup/charsetstate.h"

#include "webproxy/markup/pagecharsetsniffer.h"
#include "webproxy/markup/pagetesting.h"

#include "platform/testing/iconvconverter.h"
#include "platform/testing/japanesesample.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps the whole sequence, because the reader may tell more than one code page: a head that
// declares iso-8859-1 is told as 1252 at once, and a UTF-8 byte-order mark in the body then as
// 65001. The last entry is the one that counts.
class RecordingNotifier : public CodePageNotifier {
public:
    void SetCodePage(UINT codePage) override { told.push_back(codePage); }
    std::vector<UINT> told;
};

// Every block the reader hands out, until the empty one.
std::vector<std::u16string> readBlocks(CharsetState& reader) {
    std::vector<std::u16string> blocks;
    // A reader that never returned an empty block would otherwise hang the test run; the bound
    // turns that into a failure.
    for (int guard = 0; guard < 100000; ++guard) {
        std::u16string block = reader.ReadWideText();
        if (block.empty())
            return blocks;
        blocks.push_back(std::move(block));
    }
    ADD_FAILURE() << "the reader never ends";
    return blocks;
}

std::u16string joined(const std::vector<std::u16string>& blocks) {
    std::u16string text;
    for (const auto& block : blocks)
        text += block;
    return text;
}

// As the page handlers set the reader up.
struct Reading {
    explicit Reading(const std::string& response, bool wholeFirst = true)
        : page(response, wholeFirst), reader(page.fetcher.get(), &notifier) {
        UINT declared = 0;
        // When this fails, for a missing or unknown charset, the reader keeps its starting state
        // of 1252 and not known, and the bytes decide. SetCodePage alone only stores the number;
        // UseDetectedCodePage then marks it as known and tells the notifier, or falls back to 1252
        // if it cannot be converted.
        if (DetectCharsetOfResponse(page.response, declared)) {
            reader.SetCodePage(declared);
            reader.UseDetectedCodePage();
        }
    }
    // The order of these members matters. The reader is given the page's fetcher and the
    // notifier's address and owns neither, so both must be built before it and destroyed after it.
    ServedPage page;
    RecordingNotifier notifier;
    CharsetState reader;
};

const std::string kJapanese = RepeatedText(kJisSampleText, 2000);
// Accented letters give bytes above 0x7F in CP1252, which detection must not take for Japanese.
const std::string kFrench = "<p>Le café de la gare, où l'on sert crème brûlée à prix réduit.</p>\n";
// Holds a four-byte and a three-byte character; the first becomes a surrogate pair in UTF-16.
const std::string kEmoji = "<p>Smile \xF0\x9F\x98\x80 and \xE2\x82\xAC sign</p>";

struct DetectionCase {
    const char* name;
    std::string contentType;
    std::string body;
    const char* encoding; // iconv name of the body
    UINT codePage;        // the one the reader settles on
    CharsetState::DecodingMode mode;
};

TEST(PageReader, FindsTheCharsetOfEveryKindOfPage) {
    const std::string head = "<html><head><title>t</title>";
    const std::string sjis = IconvFromUtf8("CP932", kJapanese);
    const std::string euc = IconvFromUtf8("EUC-JP-MS", kJapanese);
    const std::string jis = IconvFromUtf8("ISO-2022-JP", kJapanese);
    const std::string latin = IconvFromUtf8("CP1252", kFrench);
    const std::string metaSjis =
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">";
    // Declared Shift-JIS ends as Undecided: decideMode leaves that state only if the bytes look
    // like EUC-JP or ISO-2022-JP, and looks again at later blocks. Undeclared Shift-JIS is learned
    // from the bytes and so ends as Direct. The asmo-708 row has a name the table knows, but its
    // code page cannot be converted here, so the bytes decide and give 65001.
    const DetectionCase cases[] = {
        {"UTF-8 in the head", "text/html; charset=utf-8", kEmoji, "UTF-8", 65001,
         CharsetState::Direct},
        {"Shift-JIS in the head", "text/html; charset=shift_jis", sjis, "CP932", 932,
         CharsetState::Undecided},
        {"EUC-JP in the head", "text/html; charset=\"EUC-JP\"", euc, "EUC-JP-MS", 51932,
         CharsetState::ThroughConverter},
        {"a little EUC-JP in the head", "text/html; charset=euc-jp",
         IconvFromUtf8("EUC-JP-MS", "<p>\xE6\x9C\xAC</p>"), "EUC-JP-MS", 51932,
         CharsetState::ThroughConverter},
        {"EUC-JP undeclared", "text/html", euc, "EUC-JP-MS", 51932, CharsetState::ThroughConverter},
        {"ISO-2022-JP undeclared", "text/html", jis, "ISO-2022-JP", 50220,
         CharsetState::ThroughConverter},
        {"Shift-JIS undeclared", "", sjis, "CP932", 932, CharsetState::Direct},
        {"Shift-JIS in a META element", "text/html", head + metaSjis + sjis, "CP932", 932,
         CharsetState::Undecided},
        {"a META charset attribute", "text/html", head + "<meta charset=euc-jp>" + euc, "EUC-JP-MS",
         51932, CharsetState::ThroughConverter},
        {"META in apostrophes", "text/html",
         head + "<meta http-equiv='Content-Type' content='text/html; charset=utf-8'>" + kEmoji,
         "UTF-8", 65001, CharsetState::Direct},
        {"Latin text undeclared is not Japanese", "text/html", latin, "CP1252", 1252,
         CharsetState::Direct},
        {"UTF-8 undeclared", "text/html", kEmoji, "UTF-8", 65001, CharsetState::Direct},
        {"a UTF-8 byte-order mark", "text/html", "\xEF\xBB\xBF" + kFrench, "UTF-8", 65001,
         CharsetState::Direct},
        {"a UTF-8 byte-order mark before a META naming another charset", "text/html",
         "\xEF\xBB\xBF" + head + "<meta charset=windows-1252>" + kFrench, "UTF-8", 65001,
         CharsetState::Direct},
        {"a UTF-8 byte-order mark against the head", "text/html; charset=iso-8859-1",
         "\xEF\xBB\xBF" + kFrench, "UTF-8", 65001, CharsetState::Direct},
        {"a UTF-16 byte-order mark", "text/html",
         IconvFromUtf8("UTF-16LE", "\xEF\xBB\xBF" + kFrench), "UTF-16LE", kUtf16LittleEndian,
         CharsetState::Direct},
        {"plain ASCII", "text/html", "<p>just ascii</p>", "ASCII", 1252, CharsetState::Direct},
        {"a code page that is not installed", "text/html; charset=asmo-708", kEmoji, "UTF-8", 65001,
         CharsetState::Direct},
        {"a charset not in the table", "text/html; charset=klingon", latin, "CP1252", 1252,
         CharsetState::Direct},
    };
    for (const DetectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reading reading(PageResponse(c.body, c.contentType));
        const std::u16string text = joined(readBlocks(reading.reader));
        EXPECT_EQ(text, IconvToUtf16(c.encoding, c.body));
        EXPECT_EQ(reading.reader.CodePage(), c.codePage);
        EXPECT_TRUE(reading.reader.CodePageKnown());
        EXPECT_EQ(reading.reader.Mode(), c.mode);
        // Has to stop the test case, because back() on an empty vector is undefined.
        ASSERT_FALSE(reading.notifier.told.empty());
        EXPECT_EQ(reading.notifier.told.back(), c.codePage);
        EXPECT_EQ(reading.reader.BytesRead(), c.body.size());
        // At the end no byte may be left over in the pending bytes, the carried lead byte or the
        // converter.
        EXPECT_FALSE(reading.reader.HoldsInput());
    }
}

TEST(PageReader, NoCharacterIsSplitAtABlockEnd) {
    struct Case {
        const char* name;
        std::string body;
        const char* encoding;
        std::string contentType;
    };
    // A block of 32768 bytes that ends with a lead byte: 32767 ASCII bytes
    // before a double-byte character, then more.
    const std::string filler(32767, 'a');
    // In CP932 this character is 88 9F, and 9F could also start a character. After 32766 letters
    // the first one ends exactly at byte 32768, so a reader that judged by the last byte alone
    // would hold back 9F and pair it with the next 88. Completeness has to be worked out from the
    // characters before it.
    const std::string kanji =
        IconvFromUtf8("CP932", "\xE4\xBA\x9C"); // trail byte in the lead range
    const Case cases[] = {
        {"Shift-JIS declared", filler + IconvFromUtf8("CP932", kJapanese), "CP932",
         "text/html; charset=shift_jis"},
        {"Shift-JIS, a trail byte that looks like a lead byte",
         std::string(32766, 'a') + kanji + kanji + "tail", "CP932", "text/html; charset=shift_jis"},
        {"Shift-JIS undeclared", filler + IconvFromUtf8("CP932", kJapanese), "CP932", "text/html"},
        {"UTF-8 declared", filler + kEmoji + kEmoji, "UTF-8", "text/html; charset=utf-8"},
        {"UTF-8 undeclared", std::string(32766, 'a') + kEmoji, "UTF-8", "text/html"},
        {"EUC-JP through the converter",
         IconvFromUtf8("EUC-JP-MS", RepeatedText(kJisSampleText, 100000)), "EUC-JP-MS",
         "text/html; charset=euc-jp"},
        {"ISO-2022-JP after a block of ASCII",
         std::string(32766, 'a') + IconvFromUtf8("ISO-2022-JP", kJapanese), "ISO-2022-JP",
         "text/html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reading reading(PageResponse(c.body, c.contentType));
        const std::vector<std::u16string> blocks = readBlocks(reading.reader);
        EXPECT_EQ(joined(blocks), IconvToUtf16(c.encoding, c.body));
        // Points to the block with a broken character, but only where the decoder marks it with
        // U+FFFD. A lone Shift-JIS lead byte becomes U+30FB instead, and then the text comparison
        // above is what fails.
        for (const std::u16string& block : blocks)
            EXPECT_EQ(block.find(u'\uFFFD'), std::u16string::npos);
    }
}

TEST(PageReader, AnUnfinishedTagWaitsForTheNextBlockWhileTheCharsetIsUnknown) {
    // A full first block ends with "<meta ht", 8 bytes of the tag. The reader hands out the 32760
    // letters and keeps those 8 bytes, so that the next block completes the META element. Decoding
    // them at once would lose the declaration.
    const std::string body = std::string(32760, 'a') +
                             "<meta http-equiv=\"Content-Type\" "
                             "content=\"text/html; charset=utf-8\">" +
                             kEmoji;
    Reading reading(PageResponse(body, "text/html"));
    const std::vector<std::u16string> blocks = readBlocks(reading.reader);
    ASSERT_GE(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], std::u16string(32760, u'a'));
    EXPECT_EQ(joined(blocks), IconvToUtf16("UTF-8", body));
    EXPECT_EQ(reading.reader.CodePage(), 65001u);
}

TEST(PageReader, AStrayLessThanSignHoldsNoMoreThanAFewBytesBack) {
    // 7-bit text with a "<" and no ">" after it: the blocks still come as they are read.
    const std::string body = "1 < 2 " + std::string(300000, 'x');
    Reading reading(PageResponse(body, "text/html"));
    const std::vector<std::u16string> blocks = readBlocks(reading.reader);
    EXPECT_EQ(joined(blocks), IconvToUtf16("ASCII", body));
    // The "<" at position 2 has 32766 bytes from it to the end of the first block, more than the
    // 8192 a tag may wait for, so the block is decoded whole. The 300006 bytes fill nine blocks of
    // 32768 with a rest; holding the text back until the end would give far fewer.
    EXPECT_GE(blocks.size(), 9u);
}

TEST(PageReader, TheReadEndsWhateverTheLastBytesAre) {
    struct Case {
        const char* name;
        std::string body;
        std::string contentType;
        std::u16string expectedTail;
    };
    // Incomplete characters and tags are held back only while more bytes may come. Once the source
    // has ended they must be decoded as they are, or the reader would loop without progress. What
    // they become depends on the decoder: U+30FB for a lone Shift-JIS lead byte, one U+FFFD for
    // the two bytes of a UTF-8 character, and the plain bytes for a cut escape sequence.
    const Case cases[] = {
        {"a lead byte last, Shift-JIS", "abc\x82", "text/html; charset=shift_jis", u"abc\u30FB"},
        {"a lead byte last, undeclared", "<p>\x93\xfa\x96\x7b\x8c\xea\x82", "text/html", u"\u30FB"},
        {"an unclosed '<' last, undeclared", "text <a href=\"x", "text/html", u"<a href=\"x"},
        {"an unclosed '<' with a code page not installed", "text <a href",
         "text/html; charset=asmo-708", u"<a href"},
        {"half a UTF-8 character last", "abc\xE2\x82", "text/html; charset=utf-8", u"abc\uFFFD"},
        {"half an escape sequence last", "ab\x1B$", "text/html; charset=iso-2022-jp", u"ab\x1B$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reading reading(PageResponse(c.body, c.contentType));
        const std::u16string text = joined(readBlocks(reading.reader));
        // With a shorter text the subtraction below would wrap around and substr would throw, so
        // the case stops here.
        ASSERT_GE(text.size(), c.expectedTail.size());
        EXPECT_EQ(text.substr(text.size() - c.expectedTail.size()), c.expectedTail);
        EXPECT_FALSE(reading.reader.HoldsInput());
    }
}

TEST(PageReader, BytesComingInPiecesReadAlike) {
    // No charset is declared, so detection has to reach the same answer however few bytes the
    // first reads bring.
    for (const char* encoding : {"CP932", "EUC-JP-MS", "UTF-8"}) {
        SCOPED_TRACE(encoding);
        const std::string body = IconvFromUtf8(encoding, RepeatedText(kJisSampleText, 70000));
        // Read as the bytes arrive, in whatever pieces that makes.
        Reading reading(PageResponse(body, "text/html"), false);
        EXPECT_EQ(joined(readBlocks(reading.reader)), IconvToUtf16(encoding, body));
    }
}

} // namespace
