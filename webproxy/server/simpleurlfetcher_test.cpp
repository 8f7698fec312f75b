// The page fetcher against a web server and an upstream proxy of the test's
// own on 127.0.0.1.

#include "webproxy/server/simpleurlfetcher.h"

#include "webproxy/server/connectionstop.h"
#include "webproxy/server/httpproxyprefs.h"
#include "webproxy/server/listeningports.h"
#include "webproxy/server/pagecache.h"
#include "webproxy/server/socketfetchagent.h"
#include "webproxy/server/testorigin.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Builds the message from raw text with the parser itself. The head must end with an empty line,
// or the parser is not done and the expectation fails.
HTTPMessage request(const std::string& head) {
    HTTPMessage m;
    HTTPHeadParser parser(m, true);
    parser.Feed(head.data(), head.size());
    EXPECT_TRUE(parser.IsDone()) << head;
    m.SplitTarget();
    return m;
}

HTTPMessage get(const std::string& url) {
    return request("GET " + url + " HTTP/1.1\r\n\r\n");
}

// Relies on Read returning 0 only at the end of the response. Failures pass through as exceptions,
// so tests can wrap this call in EXPECT_THROW.
std::string readAll(SimpleURLFetcher& fetcher) {
    std::string bytes;
    char block[5000];
    size_t n;
    while ((n = fetcher.Read(block, sizeof block)) > 0)
        bytes.append(block, n);
    return bytes;
}

std::string local(int port, const std::string& path = "/") {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

class FetcherTest : public testing::Test {
protected:
    // The preferences outlive a single test, so values left by an earlier one are removed first.
    // One test also calls this between its cases.
    void SetUp() override {
        HTTPProxyMainPrefFile prefs;
        for (const char* name : {"GoThroughOuterProxy", "OuterProxyName", "OuterProxyPort",
                                 "ProxyBasedTranslationPort", "OuterProxyExclude"})
            prefs.DeleteValue(name);
    }
    void useUpstream(const std::string& name, int port, const std::string& exclude = "") {
        HTTPProxyMainPrefFile prefs;
        prefs.SetLong("GoThroughOuterProxy", 1);
        prefs.SetString("OuterProxyName", name);
        prefs.SetLong("OuterProxyPort", port);
        prefs.SetString("OuterProxyExclude", exclude);
    }
};

TEST_F(FetcherTest, SendsAnHTTP10RequestForTheRealHostWithoutTheBrowsersConnectionHeaders) {
    TestOrigin origin(TestOrigin::Page("hello"));
    std::string host = "127.0.0.1:" + std::to_string(origin.port());
    // The marker before the host must not reach the server, and the header names are written in
    // mixed case to show that they are matched and sent on regardless of it.
    SimpleURLFetcher fetcher(request("GET http://TranslatePage|" + host +
                                     "/a?b=1 HTTP/1.1\r\n"
                                     "Host: f|TranslatePage|" +
                                     host +
                                     "\r\n"
                                     "accept-ENCODING: gzip\r\nConnection: keep-alive\r\n"
                                     "Proxy-Connection: keep-alive\r\nKeep-Alive: 300\r\n"
                                     "user-agent: tester\r\nx-two-words: v\r\n\r\n"),
                             "", false);
    EXPECT_EQ(readAll(fetcher), TestOrigin::Response(200, "text/html", "hello"));
    ASSERT_EQ(origin.requestCount(), 1u);
    OriginRequest sent = origin.requests()[0];
    EXPECT_EQ(sent.requestLine, "GET /a?b=1 HTTP/1.0");
    // Accept-Encoding and the three connection headers are gone, the remaining names are
    // recapitalized, and Host and Connection: close come last with the fetcher's own values.
    EXPECT_EQ(sent.headerLines, (std::vector<std::string>{"User-Agent: tester", "X-Two-Words: v",
                                                          "Host: " + host, "Connection: close"}));
}

TEST_F(FetcherTest, APostCarriesItsBodyAndIsNeverShared) {
    TestOrigin origin(TestOrigin::Page("posted"));
    HTTPMessage post =
        request("POST " + local(origin.port(), "/form") + " HTTP/1.1\r\nContent-Length: 7\r\n\r\n");
    // Sharing is allowed and the first fetch is remembered, yet the second round must reach the
    // server again: only a GET without a body may join.
    for (int i = 0; i < 2; ++i) {
        SimpleURLFetcher fetcher(post, "a=1&b=2", true);
        readAll(fetcher);
        fetcher.Remember(true);
    }
    ASSERT_EQ(origin.requestCount(), 2u);
    EXPECT_EQ(origin.requests()[1].body, "a=1&b=2");
}

TEST_F(FetcherTest, TheUpstreamProxyGetsAbsoluteURLsExceptForExcludedHosts) {
    TestOrigin origin(TestOrigin::Page("direct"));
    TestOrigin upstream(TestOrigin::Page("through"));
    useUpstream("127.0.0.1", upstream.port(), "localhost");

    SimpleURLFetcher through(get(local(origin.port(), "/x")), "", false);
    EXPECT_NE(readAll(through).find("through"), std::string::npos);
    SimpleURLFetcher defaultPort(get("http://TranslatePage|example.test/y"), "", false);
    // An unshared fetch begins with its first Read, so the upstream's count is right only after
    // the response has been read.
    readAll(defaultPort);
    ASSERT_EQ(upstream.requestCount(), 2u);
    EXPECT_EQ(upstream.requests()[0].requestLine,
              "GET http://127.0.0.1:" + std::to_string(origin.port()) + "/x HTTP/1.0");
    // No port is added when the URL names none.
    EXPECT_EQ(upstream.requests()[1].requestLine, "GET http://example.test/y HTTP/1.0");

    SimpleURLFetcher direct(get("http://localhost:" + std::to_string(origin.port()) + "/z"), "",
                            false);
    EXPECT_NE(readAll(direct).find("direct"), std::string::npos);
    // Just the direct request arrived here; the upstream answered the other two itself.
    EXPECT_EQ(origin.requestCount(), 1u);
}

TEST_F(FetcherTest, NeverFetchesFromTheProxyItself) {
    TestOrigin origin;
    // failedHost is the name the exception must carry, which is the upstream's when the upstream
    // was the one refused.
    struct Case {
        const char* name;
        std::function<void()> configure;
        std::string url;
        std::string failedHost;
    };
    std::string port = std::to_string(origin.port());
    std::vector<Case> cases = {
        {"upstream on the proxy's configured port",
         [&] {
             useUpstream("127.0.0.1", 8080);
             HTTPProxyMainPrefFile().SetLong("ProxyBasedTranslationPort", 8080);
         },
         "http://example.test/", "127.0.0.1"},
        {"address of the listener", [&] { ListeningPorts::Add(origin.port()); },
         "http://127.0.0.1:" + port + "/", "127.0.0.1"},
        {"loopback name of the listener", [&] { ListeningPorts::Add(origin.port()); },
         "http://localhost:" + port + "/", "localhost"},
        {"another loopback address", [&] { ListeningPorts::Add(origin.port()); },
         "http://127.0.0.2:" + port + "/", "127.0.0.2"},
    };
    for (const Case& c : cases) {
        // Drops the upstream set by the case before, which would otherwise carry this URL too.
        SetUp();
        c.configure();
        SimpleURLFetcher fetcher(get(c.url), "", false);
        try {
            readAll(fetcher);
            ADD_FAILURE() << c.name;
        } catch (const SimpleURLFetcher::FailedToConnectException& e) {
            EXPECT_EQ(e.host, c.failedHost) << c.name;
        }
        // The list of ports is shared beyond this test's objects, so the port is taken out again
        // before the next case.
        ListeningPorts::Remove(origin.port());
    }
    EXPECT_EQ(origin.requestCount(), 0u);
}

TEST_F(FetcherTest, ServersThatCannotBeReachedFailEveryRead) {
    int closedPort;
    {
        // Lives just long enough to obtain a port number. Once the block ends nobody listens there
        // and a connection is refused.
        TestOrigin gone;
        closedPort = gone.port();
    }
    using Unreachable = SimpleURLFetcher::Unreachable;
    struct Case {
        std::string url;
        Unreachable why;
    };
    // Names under .invalid are reserved and never resolve, which makes the second failure one of
    // name lookup.
    for (const Case& c : {Case{local(closedPort), Unreachable::Refused},
                          Case{"http://no-such-host.invalid/", Unreachable::NameNotFound}}) {
        SimpleURLFetcher fetcher(get(c.url), "", false);
        char byte;
        try {
            fetcher.Read(&byte, 1);
            ADD_FAILURE() << c.url;
        } catch (const SimpleURLFetcher::FailedToConnectException& e) {
            EXPECT_EQ(e.why, c.why) << c.url;
            EXPECT_FALSE(e.upstreamProxy) << c.url;
        }
        // The failure stays with the fetch: even Available, which never waits, reports it instead
        // of returning 0.
        EXPECT_THROW(fetcher.Available(), SimpleURLFetcher::FailedToConnectException) << c.url;
    }
}

TEST_F(FetcherTest, ARunningFetchIsJoinedAndACompletedOneIsReadAgainWithoutTraffic) {
    TestOrigin origin;
    std::string head = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nslow page";
    // The stalled server keeps the first fetch running until releaseStalled, so the second fetcher
    // meets it unfinished.
    origin.setHandler(origin.Stall(head));
    HTTPMessage page = get(local(origin.port(), "/shared"));
    SimpleURLFetcher first(page, "", true);
    // Without this wait the next fetchers could be created before the first request has arrived,
    // and the order of the counted requests would be open.
    ASSERT_TRUE(origin.waitForRequests(1));
    // Asked for while the fetch is still running; it takes effect for the third fetcher, which
    // comes after the end.
    first.Remember(true);
    SimpleURLFetcher second(page, "", true);
    // Another path is another key, so this makes the second request, while the joined fetcher made
    // none.
    SimpleURLFetcher other(get(local(origin.port(), "/other")), "", true);
    ASSERT_TRUE(origin.waitForRequests(2));
    origin.releaseStalled();
    std::string bytes = readAll(first);
    EXPECT_EQ(bytes, head);
    EXPECT_EQ(readAll(second), head);
    SimpleURLFetcher third(page, "", true);
    EXPECT_EQ(readAll(third), head);
    // Without sharing, the kept response is passed over and the server is asked again.
    SimpleURLFetcher unshared(page, "", false);
    readAll(unshared);
    // Another method is another fetch, also for the same URL.
    HTTPMessage headRequest =
        request("HEAD " + local(origin.port(), "/shared") + " HTTP/1.1\r\n\r\n");
    SimpleURLFetcher headFetch(headRequest, "", true);
    readAll(headFetch);
    // The four are the first fetch, the other path, the unshared fetch and the HEAD; the second
    // and third fetchers caused no traffic.
    EXPECT_EQ(origin.requestCount(), 4u);
    EXPECT_EQ(origin.requests()[3].requestLine, "HEAD /shared HTTP/1.0");
}

TEST_F(FetcherTest, AResponseThatBreaksOffIsNotAnEnd) {
    // Announces 1000 bytes, sends 9 and resets the connection. An orderly close may end an
    // HTTP/1.0 response, so the reader must tell the two apart.
    TestOrigin origin([](const OriginRequest&, SOCKET client) {
        SendText(client, "HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\nonly this");
        SetAbortiveClose(client);
    });
    SimpleURLFetcher fetcher(get(local(origin.port())), "", false);
    EXPECT_THROW(readAll(fetcher), SimpleURLFetcher::BrokenResponseException);
}

TEST_F(FetcherTest, ALargeResponseIsStreamedWholeAndNotKept) {
    // One and a half times the kept size, so the beginning of the response cannot still be held
    // when the end arrives.
    std::string body(3 * SimpleURLFetcher::SimpleURLFetcherProxyAgent::kKeptBytes / 2, 'b');
    // Puts changing letters at fixed distances, 'a' at 0, 'r' at 4099 and 'i' at 8198, so that a
    // lost, repeated or misplaced block alters the text.
    for (size_t i = 0; i < body.size(); i += 4099)
        body[i] = char('a' + i % 26);
    TestOrigin origin(TestOrigin::Page(body, "application/octet-stream"));
    HTTPMessage page = get(local(origin.port(), "/big"));
    // Shared fetches run on a thread of their own, the others on the reader's.
    for (bool share : {true, false}) {
        {
            SimpleURLFetcher fetcher(page, "", share);
            HTTPMessage response;
            // Consumes the status line and headers, so the readAll below must return exactly the
            // body.
            response.ReadFromFetcher(fetcher);
            EXPECT_EQ(response.GetHeader("content-length"), std::to_string(body.size()));
            fetcher.Remember(true);
            // Compared inside EXPECT_TRUE so that a mismatch does not print both large bodies.
            EXPECT_TRUE(readAll(fetcher) == body) << share;
        }
        // Would join the fetch above had it been kept. Two fetches in each of the two rounds give
        // the 4 requests expected below.
        SimpleURLFetcher again(page, "", true);
        readAll(again);
    }
    EXPECT_EQ(origin.requestCount(), 4u);
}

TEST_F(FetcherTest, AFetchOfOneReaderIsKeptOnceItIsWhole) {
    TestOrigin origin(TestOrigin::Page("kept"));
    HTTPMessage page = get(local(origin.port(), "/page"));
    std::string bytes;
    {
        SimpleURLFetcher unshared(page, "", false);
        // Set before anything is read; the response is kept only because the next line reads it to
        // its end.
        unshared.Remember(true);
        bytes = readAll(unshared);
    }
    // Sharing need not begin with a shared fetch: this one finds what the unshared reader
    // completed.
    SimpleURLFetcher shared(page, "", true);
    EXPECT_EQ(readAll(shared), bytes);
    EXPECT_EQ(origin.requestCount(), 1u);
    // One that its reader left before the end is not.
    origin.setHandler(origin.Stall(TestOrigin::Response(200, "text/html", "cut")));
    HTTPMessage other = get(local(origin.port(), "/other"));
    {
        SimpleURLFetcher unshared(other, "", false);
        unshared.Remember(true);
        char byte;
        // Starts the fetch and leaves after one byte while the server still holds the connection
        // open, so the response is never complete.
        unshared.Read(&byte, 1);
    }
    // Released before the next fetch, whose readAll needs the response to end.
    origin.releaseStalled();
    SimpleURLFetcher again(other, "", true);
    readAll(again);
    // One request for the first page and two for the other, since its cut-off response could not
    // be reused.
    EXPECT_EQ(origin.requestCount(), 3u);
}

TEST_F(FetcherTest, CachedPagesAreAnsweredAsUtf8WithoutTheNetwork) {
    std::u16string name;
    // Stored as shift_jis on purpose: the response must still announce utf-8 and carry the two
    // characters as three bytes each.
    ASSERT_EQ(
        PageCache::Instance().Add(u"<p>\u65e5\u672c</p>", u"shift_jis", u"http://e.test/", name),
        S_OK);
    std::string url = "http://TranslatePage|" + std::string(name.begin(), name.end());
    // The name holds only ASCII here: the key and the URL.
    SimpleURLFetcher fetcher(get(url), "", true);
    EXPECT_EQ(readAll(fetcher), "HTTP/1.1 200 OK\r\nContent-type: text/html;charset=utf-8\r\n\r\n"
                                "<p>\xE6\x97\xA5\xE6\x9C\xAC</p>");
    // The bars are escaped as %7C and are unescaped for the lookup. That happens in the
    // constructor, so the exception comes before any Read.
    EXPECT_THROW(
        SimpleURLFetcher(get("http://TranslatePage|QnWebTrans%7Cgone%7Ce.test/"), "", true),
        SimpleURLFetcher::CLSIDNoLongerInCache);
}

TEST_F(FetcherTest, AStoppedConnectionStopsWaitingForAStalledServer) {
    TestOrigin origin;
    origin.setHandler(origin.Stall());
    ConnectionStop stop;
    std::thread reader([&] {
        // Set on the thread that reads, because an unshared fetch does its waiting there and has
        // to find the stop request from it.
        ConnectionStop::SetCurrent(&stop);
        SimpleURLFetcher fetcher(get(local(origin.port())), "", false);
        char byte;
        EXPECT_THROW(fetcher.Read(&byte, 1), StopRequestedException);
        ConnectionStop::SetCurrent(nullptr);
    });
    // The request is sent from within Read, so once it has arrived the reader is past connecting
    // and the stop meets it during the exchange with the silent server.
    ASSERT_TRUE(origin.waitForRequests(1));
    stop.Request();
    // Returns only if the stop ended the wait, as the server is never released.
    reader.join();
}

} // namespace
