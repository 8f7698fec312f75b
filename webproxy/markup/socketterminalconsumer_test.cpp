/*
 * Drives the consumer that writes token texts to a browser's socket, and the producer that turns a
 * served page's body into tokens. The consumer test feeds a scripted list of texts through a store
 * shared by producer and consumer, pumps until the end token, then compares the raw bytes at the
 * browser's end. The page tests go the other way: a canned HTTP response is read through a
 * CharsetState and the resulting tokens are checked, including what the body length passed to the
 * producer does.
 */
#include "webproxy/markup/socketterminalconsumer.h"

#include "webproxy/markup/pagetesting.h"
#include "webproxy/markup/tokenstreamtesting.h"
#include "webproxy/markup/unicodesimpleurlfetcherproducer.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Hands out tokens with these texts (none: a token without text).
class TokensProducer : public Producer {
public:
    TokensProducer(TokenIdSource* ids, TokenTextStore* store,
                   std::vector<std::optional<std::u16string>> texts)
        : Producer(ids, store), texts_(std::move(texts)) {}
    Token Produce() override {
        // The position stays put at the end, so further calls keep giving end tokens.
        if (next_ >= texts_.size())
            return MakeToken(Kind::Eof);
        const auto& text = texts_[next_++];
        return text ? MakeToken(Kind::Word, *text) : MakeToken(Kind::TokenBreak);
    }

private:
    std::vector<std::optional<std::u16string>> texts_;
    size_t next_ = 0;
};

TEST(SocketTerminalConsumer, WritesTheTokenTextsInTheOutputCodePage) {
    struct Case {
        const char* name;
        std::vector<std::optional<std::u16string>> texts;
        UINT codePage; // 0: left as it starts
        std::string bytes;
    };
    // The two halves of U+1F600, which is F0 9F 98 80 in UTF-8. Split over two tokens they must
    // come out as that one character; the high half alone becomes U+FFFD, EF BF BD.
    const std::u16string high(1, char16_t(0xD83D)), low(1, char16_t(0xDE00));
    std::vector<std::optional<std::u16string>> many;
    std::string manyBytes;
    for (int i = 0; i < 1000; ++i) {
        many.push_back(u"ab");
        manyBytes += "ab";
    }
    const Case cases[] = {
        {"UTF-8",
         {u"<p>", u"caf", u"é", std::nullopt, u"日本"},
         65001,
         "<p>caf\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC"},
        {"a character in two tokens", {u"x", high, low, u"y"}, 65001, "x\xF0\x9F\x98\x80y"},
        {"a lone high surrogate at the end", {u"x", high}, 65001, "x\xEF\xBF\xBD"},
        {"tokens without text write nothing", {std::nullopt, u"", std::nullopt, u"a"}, 65001, "a"},
        {"zero characters are text too",
         {std::u16string(u"a\0b", 3)},
         65001,
         std::string("a\0b", 3)},
        {"Shift-JIS for ISO-2022-JP", {u"日本", u"語"}, 50220, "\x93\xFA\x96\x7B\x8C\xEA"},
        {"Shift-JIS for EUC-JP", {u"日本"}, 51932, "\x93\xFA\x96\x7B"},
        {"windows-1252 to begin with", {u"café"}, 0, "caf\xE9"},
        {"many tokens", many, 65001, manyBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TokenIdSource ids;
        TokenTextStore store;
        TokensProducer source(&ids, &store, c.texts);
        BrowserSocket browser;
        {
            SocketTerminalConsumer consumer(browser.Client(), &source, &store);
            // Zero skips the call, so that case sees the code page the consumer starts with: é
            // comes out as the single byte E9.
            if (c.codePage)
                consumer.SetCodePage(c.codePage);
            size_t pumps = 0;
            while (consumer.Pump())
                ++pumps;
            // Pump answers true once for each token before the end, with or without text: the
            // first case has five entries and needs five.
            EXPECT_EQ(pumps, c.texts.size());
        }
        // Compared after the consumer's scope has closed, so anything it writes on destruction
        // counts too.
        EXPECT_EQ(browser.Received(), c.bytes);
    }
}

TEST(PageSource, HandsOutTheTextACharacterAToken) {
    ServedPage page(PageResponse("<p>caf\xC3\xA9</p>", "text/html; charset=utf-8"));
    CharsetState reader(page.fetcher.get());
    UINT codePage = 0;
    ASSERT_TRUE(DetectCharsetOfResponse(page.response, codePage));
    reader.SetCodePage(codePage);
    reader.UseDetectedCodePage();
    TokenIdSource ids;
    TokenTextStore store;
    UNICODESimpleURLFetcherProducer source(&ids, &store, &reader, -1);
    std::vector<ProducedToken> tokens = DrainTokens(source, store);
    // One token for each character: 3 for the start tag, 4 for café and 4 for the end tag. The é
    // is the seventh, index 6, though it took two bytes.
    ASSERT_EQ(tokens.size(), 11u);
    EXPECT_EQ(tokens[6], (ProducedToken{Kind::Word, u"é"}));
    const Token end = source.Produce();
    const Token again = source.Produce();
    EXPECT_EQ(KindOf(end), Kind::Eof);
    EXPECT_EQ(KindOf(again), Kind::Eof);
    // Asking again after the end gives a fresh token, not the same one.
    EXPECT_NE(end, again);
}

TEST(PageSource, ABodyOfLengthZeroEndsWithoutReading) {
    ServedPage page(PageResponse("", "text/html"));
    CharsetState reader(page.fetcher.get());
    TokenIdSource ids;
    TokenTextStore store;
    UNICODESimpleURLFetcherProducer source(&ids, &store, &reader, 0);
    EXPECT_EQ(KindOf(source.Produce()), Kind::Eof);
    EXPECT_EQ(reader.BytesRead(), 0u);
}

TEST(PageSource, BytesBeyondTheLengthThatCameWithTheBodyAreStillText) {
    // The server says 3 bytes and sends more: what was read in the same block is kept.
    ServedPage page("HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabcdef");
    CharsetState reader(page.fetcher.get());
    TokenIdSource ids;
    TokenTextStore store;
    UNICODESimpleURLFetcherProducer source(&ids, &store, &reader, 3);
    std::u16string text;
    for (const ProducedToken& token : DrainTokens(source, store))
        text += token.text;
    EXPECT_EQ(text, u"abcdef");
}

} // namespace
