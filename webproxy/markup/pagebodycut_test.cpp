/*
 * Checks how a page is split just after its body start tag, so that the head can be read first and
 * the rest later. A table of pages goes through PageBodyCut over a source that hands out limited
 * pieces. The order of calls matters: read until the head is used up, ask FoundCut, call PassRest,
 * then read on. Two more tests cover a body tag that comes very late and bytes handed back after
 * the cut.
 */
#include "webproxy/markup/pagebodycut.h"

#include "webproxy/markup/trickledbytes.h"

#include <gtest/gtest.h>

namespace {

std::string readAll(PageByteSource& source) {
    std::string bytes;
    char block[4096];
    // Zero ends the loop, and a PageBodyCut returns zero at its cut as well as at the end of the
    // page, so a second call after PassRest goes on from there.
    while (const size_t n = source.Read(block, sizeof block))
        bytes.append(block, n);
    return bytes;
}

TEST(PageBodyCut, TheHeadEndsAfterTheBodyStartTagWhereTheBytesCanBeReadAsTheyAre) {
    const struct {
        const char* name;
        std::string head; // the whole page when there is no cut
        std::string rest;
        bool charsetTold;
        bool cut;
    } cases[] = {
        {"plain", "<html><head><title>Dog</title></head><body>", "<p>A dog.</p>", false, true},
        {"quoted >", "<head></head><BODY class=\"a>b\" id='c>d'>", "<p>x</p>", false, true},
        {"body in a title", "<title>a<body>b</title><body>", "x", false, true},
        {"body in a comment", "<!-- <body> --><body>", "x", false, true},
        {"body in a script", "<script>var s = '<body>';</script><body>", "x", false, true},
        {"body in an attribute", "<meta content=\"<body>\"><body>", "x", false, true},
        {"a 7-bit head, a rest of any bytes", "<title>Dog</title><body>", "caf\xE9", false, true},
        {"high bytes after a META charset", "<meta charset=utf-8><title>caf\xC3\xA9</title><body>",
         "x", false, true},
        {"high bytes in a declared page", "<title>caf\xC3\xA9</title><body>", "x", true, true},
        {"high bytes after a byte-order mark", "\xEF\xBB\xBF<title>caf\xC3\xA9</title><body>", "x",
         false, true},
        {"high bytes before the page told", "<title>caf\xE9</title><body>x", "", false, false},
        {"ESC", "<title>\x1B$B</title><body>x", "", true, false},
        {"NUL", std::string("<\0b\0o\0d\0y\0>\0", 12), "", false, false},
        {"PLAINTEXT", "<plaintext><body>x", "", false, false},
        {"no body", "<p>A dog.</p>", "", false, false},
        {"a body tag left open", "<html><body", "", false, false},
        {"a comment left open", "<!-- <body>", "", false, false},
    };
    for (const auto& c : cases) {
        // Reads of one byte split tags, quotes and comment marks between reads, while 1 << 20 is
        // more than the length of these pages.
        for (size_t step : {size_t(1), size_t(3), size_t(1) << 20}) {
            const std::string page = c.head + c.rest;
            TrickledBytes body(page, step);
            PageBodyCut cut(&body, c.charsetTold);
            EXPECT_EQ(readAll(cut), c.head) << c.name << ", reads of " << step;
            EXPECT_EQ(cut.FoundCut(), c.cut) << c.name << ", reads of " << step;
            cut.PassRest();
            EXPECT_EQ(readAll(cut), c.rest) << c.name << ", reads of " << step;
        }
    }
}

TEST(PageBodyCut, AHeadThatGoesOnAndOnIsNoCut) {
    const std::string page =
        "<title>" + std::string(2 * PageBodyCut::kMostScanned, 'a') + "</title><body>x";
    TrickledBytes body(page, 32768);
    PageBodyCut cut(&body, false);
    // Compared inside EXPECT_TRUE, so that a failure does not print two huge strings.
    EXPECT_TRUE(readAll(cut) == page);
    EXPECT_FALSE(cut.FoundCut());
}

TEST(PageBodyCut, BytesGivenBackComeFirst) {
    TrickledBytes body("<body>abcdef", 2);
    PageBodyCut cut(&body, false);
    readAll(cut);
    cut.PassRest();
    char block[3];
    // The source yields two bytes at a time, so this read gets "ab" though there is room for
    // three. Given back, they must come out again before "cdef".
    ASSERT_EQ(cut.Read(block, sizeof block), 2u);
    cut.GiveBack("ab");
    EXPECT_EQ(readAll(cut), "abcdef");
}

} // namespace
