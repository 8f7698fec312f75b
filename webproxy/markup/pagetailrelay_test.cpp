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
        std::string sentTrickled = {}; // read a byte at a time, when it differs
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
    };
    for (const auto& c : cases) {
        for (size_t step : {size_t(1), size_t(1) << 20}) {
            int ends[2];
            ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
            TrickledBytes body("<body>" + c.rest, step);
            PageBodyCut cut(&body, false);
            char block[64];
            while (cut.Read(block, sizeof block) > 0) {
            }
            cut.PassRest();
            EXPECT_EQ(RelayPageTail(ends[0], cut, c.sevenBitOnly), c.whole) << c.name << step;
            closesocket(ends[0]);
            const std::string sent = ReceiveAll(ends[1]);
            closesocket(ends[1]);
            EXPECT_EQ(sent, step == 1 && !c.sentTrickled.empty() ? c.sentTrickled : c.sent)
                << c.name << ", reads of " << step;
            // What is left for a chain follows on without a gap.
            std::string left;
            for (size_t n; (n = cut.Read(block, sizeof block)) > 0;)
                left.append(block, n);
            EXPECT_EQ(sent + left, c.rest) << c.name << ", reads of " << step;
        }
    }
}

} // namespace
