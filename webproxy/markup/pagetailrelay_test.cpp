/*
 * Checks the relay over a local socket pair, with a table of page rests that each run twice: once
 * trickled a byte at a time and once in a single read. A body is wrapped in a PageBodyCut, read
 * until the cut stops it, and then switched over to pass the rest to the relay. Three things are
 * held against the row: the relay's verdict, the bytes that reached the other socket, and the
 * bytes the cut still yields afterwards.
 */
#include "webproxy/markup/pagetailrelay.h"

#include "webproxy/markup/pagebodycut.h"
#include "webproxy/markup/trickledbytes.h"

#include "webproxy/server/testorigin.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

namespace {

TEST(RelayPageTail, SendsTheRestAsItCameUpToWhatAChainMustRead) {
    const struct {
        const char* name;
        std::string rest;
        bool sevenBitOnly;
        std::string sent; // read in one piece
        bool whole;
        // In the high byte row, a single read stops at the "<" before the byte. Trickled, "<p>caf"
        // goes out once its six bytes rule out a META, so the byte then arrives alone.
        std::string sentTrickled = {}; // read a byte at a time, when it differs
        bool inForm = false;           // links to "http:" rewritten to "<A>"
    } cases[] = {
        {"text and tags", "<p>A dog.</p><a href=\"x\">y</a>", true,
         "<p>A dog.</p><a href=\"x\">y</a>", true},
        {"a META", "<p>a</p><META charset=x>b", false, "<p>a</p>", false},
        {"not a META", "<p>a</p><metadata>b<meta", false, "<p>a</p><metadata>b<meta", true},
        {"UTF-8 text", "<p>caf\xC3\xA9</p>", false, "<p>caf\xC3\xA9</p>", true},
        // Sent before the byte came: the chain starts at the byte.
        {"a high byte, charset untold", "<p>a</p><p>caf\xE9</p>", true, "<p>a</p>", false,
         "<p>a</p><p>caf"},
        {"ESC, charset untold", "ab\x1B$B", true, "ab", false},
        {"links in a form",
         "<p>a</p><A Href=\"http://h/\">b</A><a href=\"c\">d</a>",
         false,
         "<p>a</p><A>b</A><a href=\"c\">d</a>",
         true,
         {},
         true},
        {"a quoted > in a link",
         "<a title=\"x>y\" href='http://h/'>b</a>",
         false,
         "<A>b</a>",
         true,
         {},
         true},
        {"no links in scripts, comments and text areas",
         "<script>s = \"<a href='http://h/'>\";</script><!-- <a href=\"http://h/\"> -->"
         "<textarea><a href=\"http://h/\"></TEXTAREA><a href=\"http://h/\">",
         false,
         "<script>s = \"<a href='http://h/'>\";</script><!-- <a href=\"http://h/\"> -->"
         "<textarea><a href=\"http://h/\"></TEXTAREA><A>",
         true,
         {},
         true},
        {"a META in a form",
         "<a href=\"http://h/\">b</a><meta charset=x>c",
         false,
         "<A>b</a>",
         false,
         {},
         true},
        {"a tag left open at the end",
         "<p>a</p><a href=\"http:",
         false,
         "<p>a</p><a href=\"http:",
         true,
         {},
         true},
        {"a high byte in a form, charset untold", "<a href=\"http://h/\">b</a><p>caf\xE9</p>", true,
         "<A>b</a>", false, "<A>b</a><p>caf", true},
    };
    // The name comes in lower case, so "<A Href=" matches too; the link to "c" gives an empty
    // string and keeps its bytes.
    const LinkTagRewriter links = [](std::string_view tag, const std::string& name) {
        return name == "a" && tag.find("http:") != std::string_view::npos ? std::string("<A>")
                                                                          : std::string();
    };
    for (const auto& c : cases) {
        // One byte splits every tag across reads and so tests what is carried over; 1 << 20 is
        // longer than any row.
        for (size_t step : {size_t(1), size_t(1) << 20}) {
            int ends[2];
            ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
            TrickledBytes body("<body>" + c.rest, step);
            PageBodyCut cut(&body, false);
            char block[64];
            // Takes "<body>" off first, which is why no expected value contains it.
            while (cut.Read(block, sizeof block) > 0) {
            }
            cut.PassRest();
            EXPECT_EQ(RelayPageTail(ends[0], cut, c.sevenBitOnly, c.inForm ? links : nullptr),
                      c.whole)
                << c.name << step;
            // Must come before ReceiveAll, which collects until this end is closed.
            closesocket(ends[0]);
            const std::string sent = ReceiveAll(ends[1]);
            closesocket(ends[1]);
            EXPECT_EQ(sent, step == 1 && !c.sentTrickled.empty() ? c.sentTrickled : c.sent)
                << c.name << ", reads of " << step;
            // What is left for a chain follows on without a gap.
            std::string left;
            for (size_t n; (n = cut.Read(block, sizeof block)) > 0;)
                left.append(block, n);
            if (!c.inForm) {
                EXPECT_EQ(sent + left, c.rest) << c.name << ", reads of " << step;
            } else {
                // Rewritten links make sent and left differ from the source, so only the tail is
                // compared: the META row leaves "<meta charset=x>c".
                EXPECT_TRUE(c.rest.ends_with(left)) << c.name << ", reads of " << step;
            }
        }
    }
}

} // namespace
