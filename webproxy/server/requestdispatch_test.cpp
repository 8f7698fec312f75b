// Requests through a running proxy to a web server of the test's own: what
// the browser gets and what reaches the server.

#include "framework/uilanguage.h"
#include "webproxy/server/connectionstop.h"
#include "webproxy/server/httpproxyprefs.h"
#include "webproxy/server/localhostname.h"
#include "webproxy/server/optionsapplet.h"
#include "webproxy/server/pagecache.h"
#include "webproxy/server/proxyserver.h"
#include "webproxy/server/proxytesting.h"
#include "webproxy/server/recentfetches.h"
#include "webproxy/server/testorigin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

const std::string kPage = "<html><body><p>Hello</p></body></html>";

class ProxyTest : public testing::Test {
protected:
    void SetUp() override {
        HTTPProxyMainPrefFile prefs;
        for (const char* name : {"GoThroughOuterProxy", "OuterProxyName", "OuterProxyPort",
                                 "OuterProxyExclude", "WebTranslatorProxyExclude"})
            prefs.DeleteValue(name);
        SetUILanguage(0);
        RecentFetches::Instance().Clear();
        proxy = std::make_unique<ProxyServer>(0);
    }
    void TearDown() override { SetUILanguage(0); }

    int port() const { return proxy->Port(); }
    std::string originURL(const std::string& path = "/page.html", const std::string& fields = "") {
        return "http://" + fields + "127.0.0.1:" + std::to_string(origin.port()) + path;
    }
    ProxyAnswer get(const std::string& url, const std::string& headers = "") {
        return AskProxy(port(), ProxyGet(url, headers));
    }

    // Not a page the pipeline rewrites: every form passes it on as it came.
    TestOrigin origin{TestOrigin::Page(kPage, "text/css")};
    std::unique_ptr<ProxyServer> proxy;
};

TEST_F(ProxyTest, PagesPassThroughAsTheServerSentThem) {
    struct Case {
        const char* fields;
    };
    for (Case c : {Case{""}, Case{"UnTranslated|"}, Case{"f|UnTranslated|"}, Case{"TranslatePage|"},
                   Case{"English_to_Japanese-3|TranslatePageHAndA|"}}) {
        ProxyAnswer answer = get(originURL("/page.html", c.fields));
        EXPECT_EQ(answer.status, 200) << c.fields;
        EXPECT_EQ(answer.body, kPage) << c.fields;
        EXPECT_FALSE(answer.reset) << c.fields;
    }
    for (const OriginRequest& sent : origin.requests()) {
        EXPECT_EQ(sent.requestLine, "GET /page.html HTTP/1.0");
        EXPECT_EQ(sent.headers.at("host"), "127.0.0.1:" + std::to_string(origin.port()));
        EXPECT_EQ(sent.headers.count("accept-encoding"), 0u);
        EXPECT_EQ(sent.headers.count("proxy-connection"), 0u);
    }
}

TEST_F(ProxyTest, PagesAskedAtTheProxysOwnAddressGoToTheirOwnNames) {
    const std::string page = "127.0.0.1:" + std::to_string(origin.port()) + "/page.html";
    const std::string self = "127.0.0.1:" + std::to_string(port());
    const std::string name =
        LocalhostNameOf("UnTranslated|127.0.0.1:" + std::to_string(origin.port()));
    ProxyAnswer direct =
        AskProxy(port(), "GET /f|UnTranslated|" + page + " HTTP/1.1\r\nHost: " + self + "\r\n\r\n");
    EXPECT_EQ(direct.status, 302);
    const std::string location = "http://" + name + ":" + std::to_string(port()) + "/page.html";
    EXPECT_EQ(direct.headers["location"], location);
    // The same through the proxy's own address, as a browser using the
    // proxy sends it.
    EXPECT_EQ(get("http://" + self + "/f|UnTranslated|" + page).headers["location"], location);
    EXPECT_EQ(origin.requestCount(), 0u);
    // Under its name, as a browser asks there and as it asks a proxy.
    ProxyAnswer named = AskProxy(port(), "GET /page.html HTTP/1.1\r\nHost: " + name + ":" +
                                             std::to_string(port()) + "\r\n\r\n");
    EXPECT_EQ(named.body, kPage);
    EXPECT_EQ(get(location).body, kPage);
    ASSERT_EQ(origin.requestCount(), 2u);
    EXPECT_EQ(origin.requests()[1].headers.at("host"),
              "127.0.0.1:" + std::to_string(origin.port()));
}

// Every site has an origin of its own: a path that spells another site's
// URL, under whatever Host, never reads that site.
TEST_F(ProxyTest, APathThatSpellsAURLReadsNoOtherSite) {
    TestOrigin victim(TestOrigin::Page("<p>SECRET OF B</p>"));
    TestOrigin site([](const OriginRequest& request, SOCKET client) {
        SendText(client, TestOrigin::Response(200, "text/css", "A: " + request.requestLine));
    });
    const std::string b = "127.0.0.1:" + std::to_string(victim.port());
    const std::string a = "127.0.0.1:" + std::to_string(site.port());
    const std::string proxyPort = ":" + std::to_string(port());
    std::u16string cached;
    ASSERT_EQ(PageCache::Instance().Add(u"<p>cached page of A</p>", u"utf-8",
                                        u"http://" + std::u16string(a.begin(), a.end()) + u"/",
                                        cached),
              S_OK);
    // The page commands show a cached page under the name of its fields and
    // its host.
    const std::string cacheName(cached.begin(), cached.begin() + ptrdiff_t(cached.find(u'/')));
    const std::vector<std::string> paths = {
        "/http://" + b + "/secret.html",
        "/HTTP://" + b + "/secret.html",
        "/http://UnTranslated|" + b + "/secret.html",
        "/http://TranslatePage|" + b + "/secret.html",
        "/f|UnTranslated|" + b + "/secret.html",
        "/UnTranslated|" + b + "/secret.html",
        "//" + b + "/secret.html",
        "/http://vrcmd|UnTranslated|" + b + "/secret.html",
    };
    enum class Expect { Refused, SiteA, NotB };
    struct Host {
        const char* name;
        std::string host;
        Expect expect;
    };
    const std::vector<Host> hosts = {
        {"foreign", "evil.example", Expect::Refused},
        {"foreign at the proxy's port", "evil.example" + proxyPort, Expect::Refused},
        {"under localhost", "localhost.evil.example" + proxyPort, Expect::Refused},
        {"a site's name under a foreign name",
         LocalhostNameOf("TranslatePage|" + b).substr(0, 40) + ".localhost.evil.example" +
             proxyPort,
         Expect::Refused},
        {"a foreign name that starts like an address", "127.evil.example" + proxyPort,
         Expect::Refused},
        {"another site's name", LocalhostNameOf("UnTranslated|" + a) + proxyPort, Expect::SiteA},
        {"another site's translated name", LocalhostNameOf("TranslatePage|" + a) + proxyPort,
         Expect::SiteA},
        {"the proxy's own address", "127.0.0.1" + proxyPort, Expect::NotB},
        {"a page of the cache", LocalhostNameOf("TranslatePage|" + cacheName) + proxyPort,
         Expect::NotB},
    };
    for (const Host& host : hosts) {
        for (const std::string& path : paths) {
            const std::string what = std::string(host.name) + " " + path;
            ProxyAnswer answer =
                AskProxy(port(), "GET " + path + " HTTP/1.1\r\nHost: " + host.host + "\r\n\r\n");
            EXPECT_EQ(answer.body.find("SECRET"), std::string::npos) << what;
            EXPECT_EQ(answer.body.find(OptionsCommandToken()), std::string::npos) << what;
            if (host.expect == Expect::Refused) {
                EXPECT_EQ(answer.status, 403) << what;
            } else if (host.expect == Expect::SiteA) {
                // The path as it stands, at the site the name names.
                EXPECT_EQ(answer.body, "A: GET " + path + " HTTP/1.0") << what;
            } else if (answer.status == 302) {
                EXPECT_EQ(answer.headers["location"].find("http://" + b), std::string::npos)
                    << what;
            }
        }
    }
    EXPECT_EQ(victim.requestCount(), 0u);
}

TEST_F(ProxyTest, NeverFetchesFromItself) {
    std::string self = "127.0.0.1:" + std::to_string(port());
    struct Case {
        std::string url;
        int status;
    };
    for (const Case& c :
         {Case{"http://" + self + "/", 400}, Case{"http://" + self + "/http://" + self + "/x", 502},
          Case{"http://localhost:" + std::to_string(port()) + "/" + self + "/x", 502},
          Case{"http://UnTranslated|" + self + "/x", 502}}) {
        ProxyAnswer answer = get(c.url);
        if (answer.status == 302)
            answer = get(answer.headers["location"]);
        EXPECT_EQ(answer.status, c.status) << c.url;
    }
}

TEST_F(ProxyTest, RepeatedHeadersArePassedOnEveryOne) {
    TestOrigin cookies(
        TestOrigin::Raw("HTTP/1.0 200 OK\r\nSet-Cookie: a=1\r\nContent-Type: text/html\r\n"
                        "Set-Cookie: b=2\r\nContent-Length: 2\r\n\r\nok"));
    std::string raw;
    {
        SOCKET s = ConnectLoopback(port());
        SendText(s, ProxyGet("http://127.0.0.1:" + std::to_string(cookies.port()) + "/",
                             "Cookie: x=1\r\nCookie: y=2\r\n"));
        raw = ReceiveAll(s);
        closesocket(s);
    }
    EXPECT_NE(raw.find("Set-Cookie: a=1\r\nSet-Cookie: b=2\r\n"), std::string::npos) << raw;
    ASSERT_EQ(cookies.requestCount(), 1u);
    std::vector<std::string> lines = cookies.requests()[0].headerLines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Cookie: y=2"), lines.end());
}

TEST_F(ProxyTest, LongRequestLinesReachTheServerWhole) {
    std::string path = "/long?" + std::string(12000, 'q');
    EXPECT_EQ(get(originURL(path)).body, kPage);
    ASSERT_EQ(origin.requestCount(), 1u);
    EXPECT_EQ(origin.requests()[0].requestLine, "GET " + path + " HTTP/1.0");
}

TEST_F(ProxyTest, AnAbsoluteURLWithoutAPathAsksForTheRoot) {
    EXPECT_EQ(get("http://127.0.0.1:" + std::to_string(origin.port())).body, kPage);
    EXPECT_EQ(origin.requests().at(0).requestLine, "GET / HTTP/1.0");
}

TEST_F(ProxyTest, RequestsOverTheirLimitsAreRefusedWithTheirStatus) {
    std::string url = originURL();
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    std::string many;
    for (int i = 0; i < 150; ++i)
        many += "X-Header-" + std::to_string(i) + ": v\r\n";
    std::vector<Case> cases = {
        {"request line", "GET " + url + "?" + std::string(20000, 'q') + " HTTP/1.1\r\n\r\n", 414},
        {"header line", "GET " + url + " HTTP/1.1\r\nX: " + std::string(20000, 'v') + "\r\n\r\n",
         431},
        {"header count", "GET " + url + " HTTP/1.1\r\n" + many + "\r\n", 431},
        {"body", "POST " + url + " HTTP/1.1\r\nContent-Length: 999999999\r\n\r\n", 413},
        {"length not a number", "POST " + url + " HTTP/1.1\r\nContent-Length: 12abc\r\n\r\n", 400},
        {"chunked body", "POST " + url + " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         411},
        {"tunnel", "CONNECT 127.0.0.1:443 HTTP/1.1\r\n\r\n", 501},
        {"port not a number", "GET http://127.0.0.1:80abc/ HTTP/1.1\r\n\r\n", 400},
        {"no target", "GET\r\n\r\n", 400},
        {"too many fields", "GET http://a|b|c|d|e|f|g|h|i|j|127.0.0.1/ HTTP/1.1\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        ProxyAnswer answer = AskProxy(port(), c.request);
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_EQ(answer.headers["content-type"], "text/html; charset=utf-8") << c.name;
        EXPECT_NE(answer.body.find("</html>"), std::string::npos) << c.name;
    }
    EXPECT_EQ(origin.requestCount(), 0u);
}

TEST_F(ProxyTest, ABodyGoesOnAsLongAsItsHeaderSaysAndNoLonger) {
    std::string head = "POST " + originURL("/form") +
                       " HTTP/1.1\r\n Content-Length : 5\r\nContent-Type: text/plain\r\n\r\n";
    ProxyAnswer answer = AskProxy(port(), head + "12345EXTRA-BYTES");
    EXPECT_EQ(answer.status, 200);
    ASSERT_EQ(origin.requestCount(), 1u);
    EXPECT_EQ(origin.requests()[0].body, "12345");
    EXPECT_EQ(origin.requests()[0].headers.at("content-length"), "5");
}

TEST_F(ProxyTest, ABrowserThatLeavesInTheMiddleOfItsRequestIsNotAnswered) {
    for (std::string part :
         {"GET " + originURL() + " HTTP/1.1\r\nHost: x",
          "POST " + originURL() + " HTTP/1.1\r\nContent-Length: 10\r\n\r\n123"}) {
        SOCKET s = ConnectLoopback(port());
        SendText(s, part);
        shutdown(s, SHUT_WR);
        EXPECT_EQ(ReceiveAll(s).find("HTTP/1.0 200"), std::string::npos);
        closesocket(s);
    }
    EXPECT_EQ(origin.requestCount(), 0u);
}

// A server that cannot be reached gets a page that says what happened, in
// the UI language: a refused connection is no time-out.
TEST_F(ProxyTest, ServersThatCannotBeReachedGetAPageThatSaysWhy) {
    int closed;
    {
        TestOrigin gone;
        closed = gone.port();
    }
    const std::string refused = "127.0.0.1:" + std::to_string(closed);
    struct Case {
        const char* name;
        LONG language;
        std::string host;
        bool throughUpstream;
        const char* title;
        const char* strong;
        const char* detail;
    };
    const Case cases[] = {
        {"refused", 0, refused, false, "<title>Connection Refused</title>",
         "The web server refused the connection", "Nothing at 127.0.0.1 accepts connections"},
        {"refused, Japanese", 1, refused, false, "<title>接続拒否</title>",
         "ウェブサーバーが接続を拒否しました", "127.0.0.1 では、指定されたポートで"},
        {"refused, Spanish", 2, refused, false, "<title>Conexión rechazada</title>",
         "El servidor web rechazó la conexión", "Nada en 127.0.0.1 acepta conexiones"},
        {"refused by the upstream proxy", 0, "e.test", true, "<title>Connection Refused</title>",
         "The upstream proxy refused the connection", "Nothing at 127.0.0.1 accepts"},
        {"a name without an address", 0, "no-such-host.invalid", false,
         "<title>Server Not Found</title>", "The web server's name could not be found",
         "for the name \"no-such-host.invalid\""},
        {"a name without an address, Japanese", 1, "no-such-host.invalid", false,
         "<title>サーバーが見つかりません</title>", "ウェブサーバーの名前が見つかりません",
         "名前「no-such-host.invalid」の"},
        {"a name without an address, Spanish", 2, "no-such-host.invalid", false,
         "<title>Servidor no encontrado</title>", "No se encontró el nombre del servidor web",
         "el nombre \"no-such-host.invalid\""},
    };
    for (const Case& c : cases) {
        SetUILanguage(c.language);
        HTTPProxyMainPrefFile prefs;
        prefs.SetLong("GoThroughOuterProxy", c.throughUpstream);
        prefs.SetString("OuterProxyName", "127.0.0.1");
        prefs.SetLong("OuterProxyPort", closed);
        ProxyAnswer answer = get("http://TranslatePage|" + c.host + "/");
        EXPECT_EQ(answer.statusLine, "HTTP/1.0 502 Bad Gateway") << c.name;
        EXPECT_EQ(answer.headers["content-length"], std::to_string(answer.body.size()));
        EXPECT_NE(answer.body.find(c.title), std::string::npos) << c.name << answer.body;
        EXPECT_NE(answer.body.find(c.strong), std::string::npos) << c.name;
        EXPECT_NE(answer.body.find(c.detail), std::string::npos) << c.name;
    }
}

TEST_F(ProxyTest, APageThatLeftTheCacheGetsItsOwnPageInTheUILanguage) {
    struct Case {
        LONG language;
        const char* detail;
    };
    for (Case c :
         {Case{0, "is no longer in the cache"}, Case{1, "キャッシュから削除されています"}}) {
        SetUILanguage(c.language);
        ProxyAnswer answer = get("http://TranslatePage|QnWebTrans|0000|e.test/");
        EXPECT_EQ(answer.status, 404);
        EXPECT_NE(answer.body.find(c.detail), std::string::npos) << c.language;
    }
}

TEST_F(ProxyTest, CachedPagesAreServedAsUtf8) {
    std::u16string name;
    ASSERT_EQ(PageCache::Instance().Add(u"<p>\u3042</p>", u"euc-jp", u"http://e.test/a", name),
              S_OK);
    ProxyAnswer answer = get("http://UnTranslated|" + std::string(name.begin(), name.end()));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.headers["content-type"], "text/html; charset=utf-8");
    EXPECT_NE(answer.body.find("<p>\xE3\x81\x82</p>"), std::string::npos) << answer.body;
}

TEST_F(ProxyTest, ServerAnswersThatAreNotHTTPGetTheGenericPage) {
    struct Case {
        const char* name;
        std::string answer;
        LONG language;
        const char* text;
    };
    for (const Case& c : {Case{"nothing", "", 0, "Unknown error trying to complete that request"},
                          Case{"no blank line", "HTTP/1.0 200 OK\r\nX: y", 1,
                               "リクエスト処理中に詳細不明エラーが発生しました。"}}) {
        TestOrigin broken(TestOrigin::Raw(c.answer));
        SetUILanguage(c.language);
        ProxyAnswer answer = get("http://127.0.0.1:" + std::to_string(broken.port()) + "/");
        EXPECT_EQ(answer.status, 502) << c.name;
        EXPECT_NE(answer.body.find(c.text), std::string::npos) << c.name;
    }
}

TEST_F(ProxyTest, AResponseThatBreaksOffEndsTheAnswerInsteadOfCompletingIt) {
    struct Case {
        const char* name;
        bool reset;
    };
    for (Case c : {Case{"server resets", true}, Case{"server closes early", false}}) {
        TestOrigin cut([c](const OriginRequest&, SOCKET client) {
            SendText(client, "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n"
                             "Content-Length: 100000\r\n\r\n<html>only the start");
            if (c.reset)
                SetAbortiveClose(client);
        });
        ProxyAnswer answer = get("http://127.0.0.1:" + std::to_string(cut.port()) + "/");
        EXPECT_EQ(answer.status, 200) << c.name;
        EXPECT_TRUE(answer.reset) << c.name;
        EXPECT_EQ(answer.body.find("Error"), std::string::npos) << c.name;
    }
}

TEST_F(ProxyTest, PrivateHostsReachTheirAnswers) {
    const std::string proxyPort = ":" + std::to_string(port());
    const std::string site = originURL().substr(7, originURL().find('/', 7) - 7);
    // At the names the bar's page uses, as a browser without the proxy asks.
    auto atName = [&](const std::string& privateHost, const std::string& path = "/") {
        return AskProxy(port(), "GET " + path + " HTTP/1.1\r\nHost: " +
                                    LocalhostNameOf(privateHost) + proxyPort + "\r\n\r\n");
    };
    // And in front of the host, as some browsers send them through the proxy.
    for (bool named : {true, false}) {
        struct Image {
            const char* name;
            bool carried;
        };
        // A name the browser lowered finds its image; one the program
        // does not carry is empty, not an error.
        for (Image i : {Image{"kTranslateHNA.gif", true}, Image{"ktranslatehnadisabled.gif", true},
                        Image{"kVarnel", true}, Image{"kNoSuchImage.gif", false}}) {
            const std::string host = "prxy|" + std::string(i.name);
            ProxyAnswer image = named ? atName(host) : get("http://" + host + "/");
            EXPECT_EQ(image.status, 200) << named << i.name;
            EXPECT_EQ(image.headers["content-type"], "image/gif") << named << i.name;
            EXPECT_EQ(image.headers["content-length"], std::to_string(image.body.size()))
                << named << i.name;
            EXPECT_EQ(image.body.rfind("GIF8", 0) == 0, i.carried) << named << i.name;
            EXPECT_EQ(image.body.empty(), !i.carried) << named << i.name;
        }
        ProxyAnswer bad = named ? atName("prxy|.gif") : get("http://prxy|.gif/");
        EXPECT_EQ(bad.status, 400) << named;
        EXPECT_EQ(bad.body, "BAD PRIVATE URL\r\n") << named;
        ProxyAnswer bar = named ? atName("vrcmd|TranslatePage|" + site, "/page.html")
                                : get("http://vrcmd|TranslatePage|" + originURL().substr(7));
        EXPECT_EQ(bar.status, 200) << named;
        EXPECT_NE(bar.body.find(LocalhostNameOf("prxy|kTranslatePageDisabled.gif")),
                  std::string::npos)
            << named;
        EXPECT_NE(bar.body.find("<A href=\"http://" +
                                LocalhostNameOf("ShowOptionsDlg|" + OptionsCommandToken() +
                                                "|vrcmd|TranslatePage|" + site) +
                                proxyPort + "/page.html\">"),
                  std::string::npos)
            << named;
    }
    // The bar asked for at the proxy's own address goes to its own name:
    // pages shown without the proxy share that address, and could read the
    // options secret there.
    ProxyAnswer own =
        AskProxy(port(), "GET /vrcmd|TranslatePage|" + site +
                             "/page.html HTTP/1.1\r\nHost: 127.0.0.1" + proxyPort + "\r\n\r\n");
    EXPECT_EQ(own.status, 302);
    EXPECT_EQ(own.headers["location"], "http://" + LocalhostNameOf("vrcmd|TranslatePage|" + site) +
                                           proxyPort + "/page.html");
    EXPECT_EQ(own.body.find(OptionsCommandToken()), std::string::npos);
    ProxyAnswer foreign =
        AskProxy(port(), "GET /vrcmd|TranslatePage|127.0.0.1/ HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(foreign.status, 403);
    EXPECT_EQ(foreign.body.find(OptionsCommandToken()), std::string::npos);
    EXPECT_EQ(origin.requestCount(), 0u);
}

TEST_F(ProxyTest, TheOptionsOpenOnlyFromTheCommandBarsLink) {
    std::atomic<int> opened{0};
    OptionsAppletStarter previous = SetOptionsAppletStarter([&] { ++opened; });
    std::string rest = "vrcmd|UnTranslated|" + originURL().substr(7);
    ProxyAnswer forged = get("http://ShowOptionsDlg|" + rest);
    EXPECT_EQ(forged.status, 403);
    ProxyAnswer guessed = get("http://ShowOptionsDlg|00000000000000000000000000000000|" + rest);
    EXPECT_EQ(guessed.status, 403);
    EXPECT_EQ(opened, 0);

    ProxyAnswer fromBar = get("http://ShowOptionsDlg|" + OptionsCommandToken() + "|UnTranslated|" +
                              originURL().substr(7));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(fromBar.body, kPage);
    get("http://f|ShowOptionsDlg|" + OptionsCommandToken() + "|" + originURL().substr(7));
    EXPECT_EQ(opened, 2);
    std::string chained;
    for (int i = 0; i < 4; ++i)
        chained += "ShowOptionsDlg|" + OptionsCommandToken() + "|";
    EXPECT_EQ(get("http://" + chained + originURL().substr(7)).status, 400);

    // The bar's link under the proxy's name: the options open and the bar
    // is shown again.
    const std::string site = originURL().substr(7, originURL().find('/', 7) - 7);
    auto atName = [&](const std::string& privateHost) {
        return AskProxy(port(), "GET /page.html HTTP/1.1\r\nHost: " + LocalhostNameOf(privateHost) +
                                    ":" + std::to_string(port()) + "\r\n\r\n");
    };
    const size_t fetched = origin.requestCount();
    const int openedBefore = opened;
    EXPECT_EQ(atName("ShowOptionsDlg|vrcmd|UnTranslated|" + site).status, 403);
    ProxyAnswer named =
        atName("ShowOptionsDlg|" + OptionsCommandToken() + "|vrcmd|UnTranslated|" + site);
    EXPECT_EQ(opened, openedBefore + 1);
    EXPECT_NE(named.body.find("<TITLE> Varnel Web Translator </TITLE>"), std::string::npos);
    EXPECT_EQ(origin.requestCount(), fetched);
    SetOptionsAppletStarter(previous);
}

TEST_F(ProxyTest, ConnectionsBeyondTheLimitAreTurnedAwayAndTheRestServed) {
    proxy = std::make_unique<ProxyServer>(0, 2);
    TestOrigin slow;
    slow.setHandler(slow.Stall());
    std::vector<SOCKET> held;
    for (int i = 0; i < 2; ++i) {
        held.push_back(ConnectLoopback(port()));
        SendText(held.back(), ProxyGet("http://127.0.0.1:" + std::to_string(slow.port()) + "/"));
    }
    ASSERT_TRUE(slow.waitForRequests(2));
    ProxyAnswer refused = get(originURL());
    EXPECT_EQ(refused.status, 503);
    slow.releaseStalled();
    for (SOCKET s : held) {
        ReceiveAll(s);
        closesocket(s);
    }
    ASSERT_TRUE(proxy->Threads().WaitUntilFewer(1, 10000));
    EXPECT_EQ(get(originURL()).body, kPage);
}

} // namespace
