// The untranslated chain over pages shaped like the ones people visit: what
// reaches the browser is the page's text in UTF-8, no token lost or
// changed, however the bytes come.

#include "webproxy/markup/untranslatedchain.h"

#include "webproxy/markup/pagecorpus.h"
#include "webproxy/markup/pagetesting.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The origin sends the answer in pieces of these sizes (cycling), each sent on its own.
TestOrigin::Handler inPieces(std::string answer, std::vector<size_t> sizes) {
    return [answer, sizes](const OriginRequest&, SOCKET client) {
        size_t at = 0;
        for (size_t i = 0; at < answer.size(); ++i) {
            const size_t size = std::min(sizes[i % sizes.size()], answer.size() - at);
            if (!SendText(client, answer.substr(at, size)))
                return;
            at += size;
        }
    };
}

std::string throughChain(ServedPage& page) {
    BrowserSocket browser;
    RunUntranslatedChain(*page.fetcher, page.response, browser.Client());
    return browser.Received();
}

TEST(UntranslatedChain, EveryPageReachesTheBrowserAsItsTextInUtf8) {
    const std::vector<CorpusPage> corpus = MakePageCorpus(2024, 40);
    std::mt19937 random(5);
    for (const CorpusPage& page : corpus) {
        SCOPED_TRACE(page.name);
        const std::string answer = PageResponse(page.bytes, page.contentType, random() % 2);
        {
            SCOPED_TRACE("whole");
            ServedPage served(answer);
            ASSERT_EQ(throughChain(served), page.utf8);
        }
        {
            SCOPED_TRACE("random pieces");
            std::vector<size_t> sizes;
            for (int i = 0; i < 20; ++i)
                sizes.push_back(1 + random() % 5000);
            ServedPage served(inPieces(answer, sizes));
            ASSERT_EQ(throughChain(served), page.utf8);
        }
        if (page.bytes.size() < 20000) {
            SCOPED_TRACE("byte by byte");
            ServedPage served(inPieces(answer, {1}));
            ASSERT_EQ(throughChain(served), page.utf8);
        }
    }
}

} // namespace
