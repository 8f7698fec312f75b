// The page handlers through a running proxy: redirects, what the settings
// and the browser change, and how a page that fails on the way ends.

#include "webproxy/markup/pagehandlers.h"

#include "webproxy/markup/memorybytesource.h"
#include "webproxy/markup/pageformstesting.h"
#include "webproxy/markup/standinpages.h"

#include "engine/enginelookup.h"
#include "engine/engineoptionsptr.h"
#include "engine/translationengineobjectsuite.h"
#include "framework/commonpreffiles.h"
#include "framework/objectprefvalue.h"
#include "framework/uilanguage.h"
#include "platform/com/apartment.h"
#include "platform/testing/residentmemory.h"
#include "webproxy/server/httpproxyprefs.h"
#include "webproxy/server/proxyserver.h"
#include "webproxy/server/proxytesting.h"
#include "webproxy/server/recentfetches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <poll.h>
#include <vector>

namespace {

// Asks a running proxy for pages of a local web server and checks the status, head and body a
// browser would get. Requests go out in two ways: inForm names a page in a form at the proxy's own
// port, and throughProxy asks for the bare address, which may be redirected to a form.
// LastPageMode, RecentFetches and the preferences outlive a single test, so the fixture resets
// them around it. Tests of failures and pacing start sites of their own that break off, stall or
// never end. The closing test leaves the proxy out and drives the two sinks directly over a socket
// pair.
const std::string kPage = "<html><head><title>Dog</title></head><body><h1>The dog</h1>"
                          "<iframe src=\"f.html\"></iframe><p>A good dog.</p></body></html>";

// The default site serves kPage. A test that needs another page swaps the handler of `server` or
// starts a site of its own, and then has to build the address from that site's port.
class PageHandlersTest : public testing::Test {
protected:
    // The members, and so the proxy, are already running here; no request has been made yet, so
    // the process-wide state can still be reset before a handler reads it.
    void SetUp() override {
        RecentFetches::Instance().Clear();
        // ServePassThrough reads this when the setting says to follow the form shown last; a value
        // left by an earlier test would turn an expected 200 into a 302.
        LastPageMode = 0;
        SetUILanguage(0);
    }
    // Preferences stay set after the test that wrote them. With 'E' commandOfMode gives no
    // command, so later tests that ask for a bare address get the page and no redirect.
    void TearDown() override {
        HTTPProxyMainPrefFile prefs;
        prefs.SetLong("ProxyEnabled", 1);
        prefs.SetLong("InitialPagrEzurelation", 'E');
    }

    std::string origin(const std::string& path = "/page.html") const {
        return "127.0.0.1:" + std::to_string(server.port()) + path;
    }
    // A page in a form, asked at the proxy's own address.
    ProxyAnswer inForm(const std::string& command, const std::string& path = "/page.html",
                       const std::string& headers = "") {
        return AskProxy(proxy.Port(),
                        ProxyGet(InForm(proxy.Port(), command, origin(path)), headers));
    }
    // An address without a command, as a browser set to use the proxy sends it. It ends in
    // ServePassThrough, which decides between a redirect and the untranslated page.
    ProxyAnswer throughProxy(const std::string& path = "/page.html") {
        return AskProxy(proxy.Port(), ProxyGet("http://" + origin(path)));
    }

    // The order matters at both ends: the engine is registered before the proxy can take a
    // request, and destruction runs backwards, so the proxy goes first while the site and the
    // engine it may still be using exist.
    StandInForPages engine;
    TestOrigin server{TestOrigin::Page(kPage)};
    ProxyServer proxy{0};
};

TEST_F(PageHandlersTest, PagesFetchedWithoutACommandAreSentToTheFormShownLast) {
    HTTPProxyMainPrefFile prefs;
    prefs.SetLong("InitialPagrEzurelation", 0x4C415354);
    // LastPageMode is 0 here, for which commandOfMode returns null, so the page is served
    // untranslated. Serving it sets the mode to 'E', which has no command either, and the next
    // request gets 200 as well.
    EXPECT_EQ(throughProxy().status, 200) << "no form shown yet: no redirect";
    // After an untranslated page the next one is not redirected either.
    EXPECT_EQ(throughProxy().status, 200);
    // This changes LastPageMode to 'J', so the same bare address that gave 200 twice is now
    // answered with a redirect.
    ASSERT_EQ(inForm("TranslatePage|").status, 200);
    ProxyAnswer redirect = throughProxy();
    EXPECT_EQ(redirect.status, 302);
    EXPECT_EQ(redirect.headers["location"], InForm(proxy.Port(), "TranslatePage|", origin()));
    // The handler writes two line ends after the location header. One closes the head, and the
    // other is left over as the body.
    EXPECT_EQ(redirect.body, "\r\n");
    // The address is one a browser can follow: it ends at a translated page.
    ProxyAnswer followed = AskProxy(proxy.Port(), ProxyGet(redirect.headers["location"]));
    EXPECT_NE(followed.body.find("犬"), std::string::npos);

    // Settings that name a form outright. They decide alone, whatever form was shown last.
    struct Case {
        LONG setting;
        const char* command;
    };
    for (Case c : {Case{'J', "TranslatePage|"}, Case{'B', "TranslatePageInterlinear|"},
                   Case{0x486E41, "TranslatePageHAndA|"}}) {
        // A redirect does not touch LastPageMode, which is still 'J' from the page followed above.
        // Yet 'B' must lead to the interlinear command, which shows that the setting and not the
        // last form was used.
        prefs.SetLong("InitialPagrEzurelation", c.setting);
        EXPECT_EQ(throughProxy().headers["location"], InForm(proxy.Port(), c.command, origin()))
            << c.command;
    }
}

TEST_F(PageHandlersTest, OnlyPlainHTMLIsRedirected) {
    HTTPProxyMainPrefFile prefs;
    prefs.SetLong("InitialPagrEzurelation", 'J');
    // With a charset parameter the type is no longer the bare text/html that ServePassThrough asks
    // for, so the page goes to ServeUntranslatedPage although 'J' has a command.
    TestOrigin withCharset(TestOrigin::Page(kPage, "text/html; charset=utf-8"));
    ProxyAnswer answer =
        AskProxy(proxy.Port(),
                 ProxyGet("http://127.0.0.1:" + std::to_string(withCharset.port()) + "/page.html"));
    EXPECT_EQ(answer.status, 200);
    // ServeUntranslatedPage makes the same bare type test before it notes the form, so the mode
    // keeps the 0 that SetUp gave it.
    EXPECT_EQ(LastPageMode, 0) << "not plain HTML for the untranslated form either";
    EXPECT_EQ(answer.headers["content-type"], "text/html; charset=utf-8");
}

// Past its body's start an untranslated page goes on as it came where its
// charset allows; what must still be rewritten is, wherever it stands.
TEST_F(PageHandlersTest, AnUntranslatedPageKeepsItsCharsetAndMetaRewritingPastItsBodysStart) {
    // Puts what follows it far behind the start of the body, where sendUntranslated no longer
    // rewrites every page: the rest is relayed as bytes or goes through a second chain.
    const std::string filler(100000, 'a');
    // Bodies are given as raw bytes, and `shown` and `notShown` as the UTF-8 the browser must and
    // must not get. The Latin-1 byte E9 has to arrive as C3 A9, and the Shift_JIS pair 82 A0 as E3
    // 81 82. In the UTF-8 case C3 A9 stays as it is even behind the META that names iso-8859-1:
    // only the name in the META changes, not how the text is read.
    const struct {
        const char* name;
        const char* contentType;
        std::string body;
        std::vector<std::string> shown;
        std::vector<std::string> notShown;
    } cases[] = {
        {"UTF-8, a later META naming another charset",
         "text/html; charset=utf-8",
         "<html><head><title>Caf\xC3\xA9</title></head><body><p>caf\xC3\xA9</p>" + filler +
             "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"
             "<p>end\xC3\xA9</p></body></html>",
         {"<p>caf\xC3\xA9</p>" + filler + "<meta", "<p>end\xC3\xA9</p></body></html>"},
         {"iso-8859-1"}},
        {"untold, 7-bit up to a later Latin-1 word",
         "text/html",
         "<html><head><title>Dog</title></head><body>" + filler + "<p>caf\xE9</p></body></html>",
         {"<body>" + filler + "<p>caf\xC3\xA9</p></body></html>"},
         {"\xE9<"}},
        {"Shift_JIS",
         "text/html; charset=Shift_JIS",
         "<html><head><title>x</title></head><body><p>\x82\xA0</p>" + filler + "</body></html>",
         {"<p>\xE3\x81\x82</p>" + filler + "</body></html>"},
         {}},
    };
    for (const auto& c : cases) {
        server.setHandler(TestOrigin::Page(c.body, c.contentType));
        const ProxyAnswer answer = throughProxy();
        // If the bar is missing, `bar` is npos, which is not below the position of the body tag,
        // so the check fails then too.
        const size_t bar = answer.body.find("VrProxyCommands");
        EXPECT_LT(bar, answer.body.find("<body")) << c.name;
        // The search starts behind the end of the first bar's script, because that script may hold
        // the name more than once. A second bar is possible because a page can pass through two
        // chains; the second one is given only the header text the first hands back.
        EXPECT_EQ(answer.body.find("VrProxyCommands", answer.body.find("</SCRIPT>", bar)),
                  std::string::npos)
            << c.name << ": one command bar";
        for (const std::string& shown : c.shown)
            EXPECT_NE(answer.body.find(shown), std::string::npos) << c.name << ": " << shown;
        for (const std::string& notShown : c.notShown)
            EXPECT_EQ(answer.body.find(notShown), std::string::npos) << c.name << ": " << notShown;
        // The cases share one address, so what is remembered of it has to go before another body
        // is served there.
        RecentFetches::Instance().Clear();
    }
}

// The page is declared UTF-8, so its body is relayed as bytes and linksInForm changes only start
// tags with a link. The byte FF is never valid in UTF-8: decoding and encoding the text again
// would replace it, so finding it shows that the text was not converted.
TEST_F(PageHandlersTest, AnUntranslatedPageInAFormGoesAsItCameButForItsLinks) {
    server.setHandler(TestOrigin::Page(
        "<html><head><title>Dog</title></head><body><p>A dog \xFF.</p>"
        "<a href=\"http://other.test/a?b=1&amp;c=2\">other</a><a href=\"rel.html\">rel</a>"
        "<form action='http://other.test/post'></form><iframe src=http://other.test/f></iframe>"
        "<script>s = '<a href=\"http://other.test/s\">';</script></body></html>",
        "text/html; charset=utf-8"));
    const std::string body = inForm("UnTranslated|").body;
    // The expected address of a page of the other site in this form. The query keeps its "&amp;",
    // since the rewritten address stands in HTML just as the old one did.
    const auto other = [&](const std::string& path) {
        return InForm(proxy.Port(), "UnTranslated|", "other.test" + path);
    };
    // A relative link needs no rewriting: it resolves against the page's own name in the form. The
    // tag inside the script is text and not markup, so its address must stay.
    for (const std::string& shown :
         {std::string("<p>A dog \xFF.</p>"), // as it came, not mended
          "<a href=\"" + other("/a?b=1&amp;c=2") + "\">other</a><a href=\"rel.html\">rel</a>",
          other("/post"), other("/f"), std::string("<a href=\"http://other.test/s\">")})
        EXPECT_NE(body.find(shown), std::string::npos) << shown << " in " << body;
    // The old addresses are looked for with their paths, because the site's name alone is still
    // rightly found in the script.
    EXPECT_EQ(body.find("http://other.test/post"), std::string::npos) << body;
    EXPECT_EQ(body.find("http://other.test/f"), std::string::npos) << body;
}

// In UTF-8 the untranslated form's relay rewrites the links; in Shift_JIS a
// chain does; without a charset the relay hands the rest to a chain at the
// first byte beyond 7 bits, far past what the chain rewrote first.
TEST_F(PageHandlersTest, LinksInEveryQuotingStayInEveryForm) {
    // Double quotes, single quotes and none, with an upper-case tag and an attribute on a new
    // line. In the unquoted "/f/" the last slash belongs to the address and must not be taken for
    // the end of the tag.
    const std::string links =
        "<a href=\"http://other.test/a\">a</a>"
        "<FORM method=post\n ACTION='http://other.test/post?x=1&amp;y=2'></FORM>"
        "<iframe src=http://other.test/f/></iframe><frameset><frame src=http://other.test/g>";
    // An empty string stands for a Content-Type without a charset. The first bytes beyond 7 bits
    // then come only after 40,000 letters, when the relay has long been passing the body on.
    for (const char* charset : {"utf-8", "shift_jis", ""}) {
        server.setHandler(TestOrigin::Page(
            "<html><head><title>Dog</title><base href='http://other.test/h'></head><body>" +
                std::string(40000, 'x') + "<p>A dog \xE7\x8A\xAC.</p>" + links + "</body></html>",
            *charset ? "text/html; charset=" + std::string(charset) : std::string("text/html")));
        for (const char* command : {"TranslatePage|", "TranslatePageInterlinear|",
                                    "TranslatePageHAndA|", "UnTranslated|"}) {
            const std::string body = inForm(command).body;
            // Used in the failure messages only, since the whole body is over 40,000 bytes long.
            // The minimum keeps the start of the cut from wrapping below zero when a body is
            // shorter than 2000 bytes.
            const std::string tail = body.substr(body.size() - std::min<size_t>(body.size(), 2000));
            // "/h" is the address in the page's own BASE, which has to move into the form too:
            // otherwise relative links would lead out of it.
            for (const std::string path : {"/a", "/post?x=1&amp;y=2", "/f/", "/g", "/h"}) {
                EXPECT_NE(body.find(InForm(proxy.Port(), command, "other.test" + path)),
                          std::string::npos)
                    << charset << " " << command << path << " in " << tail;
                EXPECT_EQ(body.find("http://other.test" + path), std::string::npos)
                    << charset << " " << command << path << " in " << tail;
            }
            // All four forms and all three charsets use the same address on `server`, so nothing
            // remembered of one round may answer the next.
            RecentFetches::Instance().Clear();
        }
    }
}

// MakeStartOfBodyTexts sets a page address, from which a BASE is made, only for a page of the
// cache. Here the browser shows the page under its own name in the form, so "f.html" resolves to a
// name in the same form.
TEST_F(PageHandlersTest, APageInAFormKeepsItsLinksRelativeAndNeedsNoBase) {
    // The result must be the same with the setting on and off, as a page in a form is asked at the
    // proxy's own address.
    for (LONG enabled : {1, 0}) {
        HTTPProxyMainPrefFile().SetLong("ProxyEnabled", enabled);
        ProxyAnswer answer = inForm("TranslatePage|");
        EXPECT_NE(answer.body.find("src=\"f.html\""), std::string::npos) << answer.body;
        EXPECT_EQ(answer.body.find("<BASE"), std::string::npos);
    }
}

TEST_F(PageHandlersTest, PagesAskedAtTheProxysOwnAddressGoToTheirOwnNames) {
    const std::string self = "127.0.0.1:" + std::to_string(proxy.Port());
    // The command and the page stand in the path here, not in the host name. The query has to
    // survive the move into the location.
    ProxyAnswer redirect = AskProxy(proxy.Port(), "GET /f|TranslatePage|" + origin("/a?b=1") +
                                                      " HTTP/1.1\r\nHost: " + self + "\r\n\r\n");
    EXPECT_EQ(redirect.status, 302);
    EXPECT_EQ(redirect.headers["location"],
              InForm(proxy.Port(), "TranslatePage|", origin("/a?b=1")));
    ProxyAnswer posted =
        AskProxy(proxy.Port(), "POST http://" + self + "/UnTranslated|" + origin() +
                                   " HTTP/1.1\r\nContent-Length: 0\r\n\r\n");
    // 307 and not 302, because a browser repeats a request after 307 with the same method and
    // body, whereas after 302 it may turn a POST into a GET.
    EXPECT_EQ(posted.status, 307);
    EXPECT_EQ(posted.headers["location"], InForm(proxy.Port(), "UnTranslated|", origin()));
    EXPECT_EQ(server.requestCount(), 0u) << "nothing is fetched for the proxy's own address";
}

TEST_F(PageHandlersTest, OnlyTheProxysOwnNamesAreAnswered) {
    const std::string name = InForm(proxy.Port(), "TranslatePage|", origin()).substr(7);
    const std::string host = name.substr(0, name.find('/'));
    struct Case {
        const char* name;
        // The value of the Host header; when it is empty the header is left out altogether.
        std::string hostHeader;
        int status;
    };
    // The request line holds only "/page.html", so the Host header alone decides. A well-formed
    // name that is not the proxy's own, or that has another port, gets 403; a missing name or one
    // in another spelling gets 400.
    for (const Case& c : std::initializer_list<Case>{
             {"its name for the page", host, 200},
             {"another site's name (DNS rebinding)",
              "attacker.example:" + std::to_string(proxy.Port()), 403},
             {"its name at another port", host.substr(0, host.rfind(':')) + ":1", 403},
             {"no name at all", "", 400},
             {"a name written otherwise", "---54ranslatepage--x" + host.substr(host.find('.')),
              400},
         }) {
        const std::string head = c.hostHeader.empty() ? "" : "Host: " + c.hostHeader + "\r\n";
        EXPECT_EQ(AskProxy(proxy.Port(), "GET /page.html HTTP/1.1\r\n" + head + "\r\n").status,
                  c.status)
            << c.name;
    }
}

TEST_F(PageHandlersTest, InternetExplorerGetsNoCommandBar) {
    // The agent text is what counts: MakeProxyHeaderHTML returns an empty header as soon as it
    // finds "MSIE" in it. No Host header is needed, as the request line carries the whole address.
    auto asInternetExplorer = [&](const std::string& command) {
        return AskProxy(proxy.Port(), "GET " + InForm(proxy.Port(), command, origin()) +
                                          " HTTP/1.1\r\nUser-Agent: Mozilla/4.0 (compatible; "
                                          "MSIE 6.0)\r\n\r\n");
    };
    for (const char* command :
         {"TranslatePage|", "TranslatePageInterlinear|", "TranslatePageHAndA|"}) {
        ProxyAnswer answer = asInternetExplorer(command);
        EXPECT_EQ(answer.status, 200) << command;
        EXPECT_EQ(answer.body.find("VrProxyCommands"), std::string::npos) << command;
    }
    // For this browser ServeUntranslatedPage relays the answer without any chain, so the body must
    // equal the site's byte for byte.
    EXPECT_EQ(asInternetExplorer("UnTranslated|").body, kPage);
}

TEST_F(PageHandlersTest, EngineErrorsOfAJobThatEndedComeAfterThePage) {
    // The test itself uses the engine's COM objects to write options, so its own thread needs an
    // apartment, apart from those of the proxy's threads.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const TranslationEngineInfoPtr description = FindEngineInfoForPair("English to Japanese");
    {
        // The inner block releases the suite, the options and the open key before pages are asked
        // for, and well before CoUninitialize, after which no COM object may be released on this
        // thread.
        TranslationEngineObjectSuite suite(description);
        ComPtr<IDispatch> options = suite.GetPreferences();
        EngineOptionsPtr(options.get()).SetOption(u"StandInErrors", u"3:1:text;3:2:text");
        VrPrefsFile_TranslationEnginePrefs prefs;
        // The options are stored under the engine's own identifier, where the proxy finds them
        // when it starts an engine for this pair.
        KeyInUse key(prefs);
        PersistObjectToPrefValue(options.get(), key.get(), description.GetIDA());
    }
    for (const char* profile : {"", "synchronous"}) {
        ScopedStandInProfile callbacks(profile);
        for (const char* command : {"TranslatePage|", "TranslatePageInterlinear|"}) {
            ProxyAnswer answer = inForm(command);
            // Errors of a job that ended are text for the reader and not a failure: the connection
            // closes normally and the page counts as whole.
            EXPECT_FALSE(answer.reset) << command;
            // The closing tags come first so that the messages do not end up inside a table or
            // preformatted block the page left open. The apostrophes are escaped, as the messages
            // are written as HTML.
            const std::string trailer =
                "</pre></table>Cannot find the dictionary &#39;StandIn.dic&#39;<BR>\n"
                "Cannot open the dictionary &#39;StandIn.dic&#39;";
            // Without this the subtraction below would wrap around for a shorter body.
            ASSERT_GE(answer.body.size(), trailer.size());
            EXPECT_EQ(answer.body.substr(answer.body.size() - trailer.size()), trailer)
                << command << profile;
        }
    }
    // The saved options would otherwise give every later test with this pair the same errors.
    VrPrefsFile_TranslationEnginePrefs().DeleteValue(description.GetIDA());
    CoUninitialize();
}

TEST_F(PageHandlersTest, APageThatFailsAfterItsHeadEndsWithoutLookingWhole) {
    // Promises 100,000 bytes and ends after a few words, so the proxy finds out about the failure
    // only while it is reading the body.
    TestOrigin cut([](const OriginRequest&, SOCKET client) {
        SendText(client, "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n"
                         "Content-Length: 100000\r\n\r\n<html><body><p>The dog");
    });
    const std::string page = "127.0.0.1:" + std::to_string(cut.port()) + "/";
    for (const char* profile : {"", "synchronous"}) {
        ScopedStandInProfile callbacks(profile);
        for (const char* command : {"TranslatePage|", "TranslatePageInterlinear|",
                                    "TranslatePageHAndA|", "UnTranslated|"}) {
            ProxyAnswer answer =
                AskProxy(proxy.Port(), ProxyGet(InForm(proxy.Port(), command, page)));
            // The head went out before the body was read, so the status can no longer tell of the
            // failure. What is left is to reset the connection and write no error text into the
            // page; a normal close would make the part look like the whole.
            EXPECT_EQ(answer.status, 200) << command;
            EXPECT_TRUE(answer.reset) << command << profile;
            EXPECT_EQ(answer.body.find("Error"), std::string::npos) << command;
        }
    }
}

TEST_F(PageHandlersTest, AnEngineThatEndsAbnormallyEndsThePageTheSameWay) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const TranslationEngineInfoPtr description = FindEngineInfoForPair("English to Japanese");
    {
        TranslationEngineObjectSuite suite(description);
        ComPtr<IDispatch> options = suite.GetPreferences();
        // Makes the job itself fail, unlike the errors above, which come with a job that ended.
        // The failure shows after the head was sent, so again the status is 200 and only the reset
        // tells.
        EngineOptionsPtr(options.get()).SetOption(u"StandInFaults", u"doneAbnormal");
        VrPrefsFile_TranslationEnginePrefs prefs;
        KeyInUse key(prefs);
        PersistObjectToPrefValue(options.get(), key.get(), description.GetIDA());
    }
    for (const char* command : {"TranslatePage|", "TranslatePageInterlinear|"}) {
        ProxyAnswer answer = inForm(command);
        EXPECT_EQ(answer.status, 200) << command;
        EXPECT_TRUE(answer.reset) << command;
    }
    // Takes the fault out of the saved options again, so that later tests get a working engine.
    VrPrefsFile_TranslationEnginePrefs().DeleteValue(description.GetIDA());
    CoUninitialize();
}

TEST_F(PageHandlersTest, WithoutAnEngineTheBrowserGetsTheErrorPage) {
    // The handlers acquire the engine before they write a response head. That order is what makes
    // a 503 with an error page possible here; with the head sent first, the browser would get a
    // 200 that breaks off.
    ScopedStandInProfile noPairs("noPairs");
    for (const char* command :
         {"TranslatePage|", "TranslatePageInterlinear|", "TranslatePageHAndA|"}) {
        ProxyAnswer answer = inForm(command);
        EXPECT_EQ(answer.status, 503) << command;
        EXPECT_NE(answer.body.find("Failed to start the Translation Engine"), std::string::npos);
    }
    // The untranslated form never acquires an engine, so it must work without one.
    EXPECT_EQ(inForm("UnTranslated|").status, 200);
}

TEST_F(PageHandlersTest, ABrowserThatGoesAwayLeavesTheProxyServing) {
    // 20,000 paragraphs of 28 bytes make about 560,000 bytes, so a browser that leaves after its
    // first 64 leaves the proxy with most of the page still to write.
    std::string big = "<html><body>";
    for (int i = 0; i < 20000; ++i)
        big += "<p>The good dog is big.</p>\n";
    TestOrigin large(TestOrigin::Page(big + "</body></html>"));
    const std::string page = "127.0.0.1:" + std::to_string(large.port()) + "/";
    for (const char* command :
         {"TranslatePage|", "TranslatePageInterlinear|", "TranslatePageHAndA|", "UnTranslated|"}) {
        SOCKET browser = ConnectLoopback(proxy.Port());
        SendText(browser, ProxyGet(InForm(proxy.Port(), command, page)));
        char head[64];
        // Waiting for the first bytes makes sure the handler is at work on the page before the
        // browser goes.
        ASSERT_GT(recv(browser, head, sizeof head, 0), 0) << command;
        // Closes with a reset instead of an orderly end, so the proxy's next writes fail at once.
        SetAbortiveClose(browser);
        closesocket(browser);
    }
    // Fewer than one means that no connection thread is left: each of the four has to end by
    // itself after its browser has gone.
    EXPECT_TRUE(proxy.Threads().WaitUntilFewer(1, 60000));
    EXPECT_NE(inForm("TranslatePage|").body.find("犬"), std::string::npos);
}

// Reads what the browser gets until `wanted` has come; false when the
// connection ends or stays silent for long first.
bool receiveUntil(SOCKET browser, const std::string& wanted, std::string& received) {
    // The limit of 30 seconds holds for each single read, so a slow page that keeps coming is not
    // given up.
    timeval patience{30, 0};
    setsockopt(browser, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    char block[4096];
    // The whole text is searched after each read, so a piece split between two blocks is found.
    // What is already in `received` counts too, and then nothing is read.
    while (received.find(wanted) == std::string::npos) {
        const ssize_t got = recv(browser, block, sizeof block, 0);
        // Zero is an orderly end; a negative result is a reset or the timeout. Both mean that the
        // text did not come.
        if (got <= 0)
            return false;
        received.append(block, size_t(got));
    }
    return true;
}

TEST_F(PageHandlersTest, WhatIsRewrittenReachesTheBrowserWhileTheRestIsOnItsWay) {
    // No Content-Length, and no end of the body: the proxy cannot know how much is still to come,
    // and must not wait for it.
    const std::string firstPart = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n"
                                  "<html><head><title>Dog</title></head><body>"
                                  "<h1>The dog</h1><p>The first dog.\n</p><p>The second dog.\n</p>";
    struct Case {
        const char* command;
        const char* shown; // a rewritten piece of the part that has come
    };
    const Case cases[] = {
        {"UnTranslated|", "The first dog."},
        {"TranslatePageHAndA|", "犬"},
        {"TranslatePage|", "first犬。"},
        {"TranslatePageInterlinear|", "first犬。</FONT>"},
    };
    for (const Case& c : cases) {
        TestOrigin slow;
        // Set after construction because the handler comes from the site itself: it sends the
        // first part and then holds the connection until releaseStalled.
        slow.setHandler(slow.Stall(firstPart));
        SOCKET browser = ConnectLoopback(proxy.Port());
        SendText(browser, ProxyGet(InForm(proxy.Port(), c.command,
                                          "127.0.0.1:" + std::to_string(slow.port()) + "/")));
        std::string received;
        // The site is still holding back here, so only a handler that writes on what it has can
        // pass. One that gathers the whole page first would let the read run into its timeout.
        EXPECT_TRUE(receiveUntil(browser, c.shown, received)) << c.command << "\n" << received;
        // Has to come before ReceiveAll, which reads until the proxy closes and would otherwise
        // wait for a page that cannot end.
        slow.releaseStalled();
        received += ReceiveAll(browser);
        EXPECT_NE(received.find("</p>"), std::string::npos) << c.command;
        closesocket(browser);
    }
}

// A site whose page never ends: after its start it sends the paragraph
// again and again (or nothing, when it is empty) while the proxy's
// connection stays, and tells when the proxy has closed it.
class EndlessSite {
public:
    explicit EndlessSite(std::string paragraph)
        : origin_([this, paragraph](const OriginRequest&, SOCKET client) {
              // Without a length the page is over only when the connection closes, so the proxy
              // has no other sign of its end.
              SendText(client, "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>");
              // Waiting for the proxy to close its end paces the paragraphs.
              for (pollfd closed{client, POLLRDHUP, 0}; poll(&closed, 1, 20) == 0;)
                  if (!SendText(client, paragraph))
                      break;
              // The flag is set under the lock, so waitClosed cannot miss the change between
              // testing it and going to sleep.
              std::lock_guard lock(lock_);
              closed_ = true;
              changed_.notify_all();
          }) {}

    int port() const { return origin_.port(); }
    // Waits (bounded) until the proxy has closed its connection.
    bool waitClosed() {
        std::unique_lock lock(lock_);
        // The flag is tested before the first wait, so a connection closed earlier returns true at
        // once; after 20 seconds the result is false.
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return closed_; });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool closed_ = false;
    // Declared last on purpose: its handler uses the lock, the condition and the flag, so it must
    // start after they exist and be destroyed before them.
    TestOrigin origin_;
};

// The browser leaves a page that never ends, in every form: the proxy
// stops fetching it soon, whether it was writing the page on or waiting
// for more of it.
TEST_F(PageHandlersTest, APageThatNeverEndsIsFetchedNoLongerThanTheBrowserReadsIt) {
    const std::string paragraph = "<p>The dog runs in the park. The cat sleeps.</p>\n";
    struct Case {
        const char* command;
        // When empty, the site falls silent after its start, and the proxy is left waiting for
        // more with nothing to write.
        std::string paragraph;
        // The silent cases wait for the blank line that ends the head, as no text follows. In the
        // headings form the paragraph is not translated, so its English words are awaited.
        const char* shown; // what the browser waits for before it leaves
    };
    const Case cases[] = {
        {"TranslatePage|", paragraph, "犬"},
        {"TranslatePageInterlinear|", paragraph, "犬"},
        {"TranslatePageHAndA|", paragraph, "The dog runs"},
        {"UnTranslated|", paragraph, "The dog runs"},
        {"TranslatePage|", "", "\r\n\r\n"},
        {"TranslatePageInterlinear|", "", "\r\n\r\n"},
        {"UnTranslated|", "", "\r\n\r\n"},
    };
    for (const Case& c : cases) {
        // A new site for each case, since its flag never goes back to false.
        EndlessSite site(c.paragraph);
        SOCKET browser = ConnectLoopback(proxy.Port());
        SendText(browser, ProxyGet(InForm(proxy.Port(), c.command,
                                          "127.0.0.1:" + std::to_string(site.port()) + "/")));
        std::string received;
        EXPECT_TRUE(receiveUntil(browser, c.shown, received)) << c.command;
        closesocket(browser);
        // In the silent cases no write can fail and so reveal that the browser has gone; the proxy
        // has to notice the closed connection while it waits for the site.
        EXPECT_TRUE(site.waitClosed()) << c.command << " " << c.paragraph.empty();
    }
}

// Counts what the browser gets without keeping it.
size_t receiveAndDrop(SOCKET browser) {
    // A page that stalls for a minute ends the count like a closed connection. The caller sees it
    // from the total, which is then too small.
    timeval patience{60, 0};
    setsockopt(browser, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    char block[65536];
    size_t total = 0;
    for (ssize_t got; (got = recv(browser, block, sizeof block, 0)) > 0;)
        total += size_t(got);
    return total;
}

// A page far longer than what a connection holds, without a length and
// made as it is sent, goes through every form while the memory of the
// process grows by much less than the page.
TEST_F(PageHandlersTest, APageFarLongerThanWhatIsHeldGoesThroughEveryFormInBoundedMemory) {
    // 16 times 1,048,576, or 16,777,216 bytes.
    constexpr size_t kPageBytes = size_t(16) << 20;
    std::string paragraphs;
    for (int i = 0; i < 64; ++i)
        paragraphs += "<p>The dog runs in the park. <a href=\"/x\">The cat</a> sleeps.</p>\n";
    TestOrigin big([&](const OriginRequest&, SOCKET client) {
        SendText(client, "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n"
                         "<html><head><title>Dog</title></head><body><h1>The dog</h1>\n");
        // Each round sends 64 paragraphs of 66 bytes, 4,224 in all, so the page takes 3,972
        // rounds. A failed send ends the loop early, when the proxy has closed the connection.
        for (size_t sent = 0; sent < kPageBytes && SendText(client, paragraphs);
             sent += paragraphs.size()) {
        }
        SendText(client, "<p>The last dog.</p></body></html>");
    });
    for (const char* command :
         {"UnTranslated|", "TranslatePage|", "TranslatePageInterlinear|", "TranslatePageHAndA|"}) {
        // Starts the peak afresh for each form, so that the growth of one is not hidden by a
        // higher peak of the form before it.
        ResetPeakResident();
        const int64_t before = PeakResidentBytes();
        SOCKET browser = ConnectLoopback(proxy.Port());
        SendText(browser, ProxyGet(InForm(proxy.Port(), command,
                                          "127.0.0.1:" + std::to_string(big.port()) + "/")));
        // Rewriting changes the length, so no exact number can be asked for; more than half,
        // 8,388,608 bytes, shows that the page did not stop early.
        EXPECT_GT(receiveAndDrop(browser), kPageBytes / 2) << command;
        closesocket(browser);
        // The kernel counts resident pages per thread in batches: a peak
        // read later may stand a little below the one read first.
        const int64_t grown = std::max(PeakResidentBytes(), before) - before;
        if (PeakMemoryBoundsHold()) {
            EXPECT_LT(grown, int64_t(kPageBytes) * 6) << command;
        }
        std::printf("%s peak grew by %lld kB\n", command, static_cast<long long>(grown / 1024));
    }
}

// The engine's text goes through the sink's chain to the browser as it
// comes: the test plays an engine that waits for the browser to show its
// first sentence before it writes the second.
template <class Sink> void expectTheEnginesTextShownAsItComes() {
    // The sink writes to ends[0] as if to the browser, and the test reads from ends[1] as the
    // browser.
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    const std::string page = "<html><body><p>The first dog.</p><p>The second dog.</p>";
    MemoryByteSource body(page);
    // The source takes the page's type from a response, so one is made by hand with just the
    // status line and the type.
    HTTPMessage response;
    response.firstLine = "HTTP/1.0 200 OK";
    response.SetHeader("content-type", "text/html");
    std::string received;
    bool shown = false;
    auto engine = [&](ProxyTranslationSource& source, Sink& sink) {
        // An empty piece marks the end of the page. The engine reads all of it first, so whatever
        // the browser sees afterwards depends on the sink and not on the source.
        for (ComBstr piece; SUCCEEDED(source.ReadCharacters(piece.put())) && piece.length() > 0;) {
        }
        sink.WriteCharacters(ComBstr(std::u16string_view(u"<html><body><p>最初の犬。</p>")).get());
        // Waits inside the engine's own call, before the second sentence is written. A sink that
        // kept its text until the engine was done would make this wait run out and leave `shown`
        // false.
        shown = receiveUntil(ends[1], "最初の犬", received);
        sink.WriteCharacters(ComBstr(std::u16string_view(u"<p>二番目の犬。</p>")).get());
    };
    EXPECT_TRUE(RunPageThroughSink<Sink>(nullptr, &body, response, ends[0], engine));
    // Closing the sink's end lets ReceiveAll come to an end; it picks up what was written after
    // the first sentence.
    closesocket(ends[0]);
    received += ReceiveAll(ends[1]);
    closesocket(ends[1]);
    EXPECT_TRUE(shown) << received;
    EXPECT_NE(received.find("二番目の犬"), std::string::npos) << received;
}

TEST(PageSinks, TheEnginesTextReachesTheBrowserBeforeTheEngineIsDone) {
    // Both sinks are run, since each writes through a chain of its own and either could hold text
    // back.
    expectTheEnginesTextShownAsItComes<ProxyTranslationSink>();
    expectTheEnginesTextShownAsItComes<ProxyTransSinkShowBoth>();
}

} // namespace
