// A real browser through the running web translator: headless Chromium
// loads the pages of a web server of the test's own in each form, and the
// test reads the documents it builds. A picture of a both-languages page is
// left in the build folder.

#include "webproxy/markup/headlesschromium.h"
#include "webproxy/markup/pageformstesting.h"

#include "webproxy/server/httpproxyprefs.h"
#include "webproxy/server/proxyserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <regex>

namespace {

// The tests find elements by these ids. The links and the frame have relative addresses, so that a
// test can tell whether the proxy rewrote them, and the field's value "dog" is a word the engine
// would translate if it were given it.
const std::string kPage =
    "<html><head><title>A good dog</title></head><body>"
    "<h1 id=\"heading\">The big dog</h1><p id=\"text\">I see a good dog.</p>"
    "<p><a id=\"next\" href=\"next.html\">The next page</a> <a id=\"down\" "
    "href=\"#end\">end</a></p>"
    "<form id=\"search\" action=\"/search\" method=\"get\"><input name=\"q\" value=\"dog\">"
    "<input type=\"submit\" value=\"Find\"></form>"
    "<iframe id=\"frame\" src=\"sub/frame.html\"></iframe><p id=\"end\">The cat is good.</p>"
    "</body></html>";

void answer(const OriginRequest& request, SOCKET client) {
    // The path stands between the first two spaces: "GET /next.html HTTP/1.0" is cut to
    // "/next.html HTTP/1.0" and then to "/next.html".
    std::string path = request.requestLine.substr(request.requestLine.find(' ') + 1);
    path = path.substr(0, path.find(' '));
    std::string body = kPage;
    // Any path but these two gets kPage, so "/page.html" needs no case of its own.
    if (path == "/next.html")
        body = "<html><body><p id=\"next\">The cat is big.</p></body></html>";
    else if (path == "/sub/frame.html")
        body = "<html><body><p id=\"inner\">A good dog.</p></body></html>";
    SendText(client, TestOrigin::Response(200, "text/html", body));
}

// The value of an attribute of the element with the id, as the document has it.
std::string attributeOf(const std::string& dom, const std::string& id,
                        const std::string& attribute) {
    std::smatch found;
    // The id goes into the pattern as it is, so it must hold no characters special to a regular
    // expression. The tag's name is matched as small letters only: "a" and "iframe" are found,
    // "h1" is not.
    std::regex element("<[a-z]+ [^>]*id=\"" + id + "\"[^>]*>");
    if (!std::regex_search(dom, found, element))
        return {};
    std::string tag = found.str();
    std::smatch value;
    // The space before the name keeps "href" from matching the end of a longer name such as
    // "data-href". A missing element, a missing attribute and an empty value all give an empty
    // string.
    if (!std::regex_search(tag, value, std::regex(" " + attribute + "=\"([^\"]*)\"")))
        return {};
    return value.str(1);
}

// Each test gets a web server, a proxy and a browser of its own. The members are made in the order
// they are declared and destroyed in reverse, so the browser, which needs the proxy's port, must
// stay below the proxy.
class PagesInABrowserTest : public testing::Test {
protected:
    // Runs after the members are made, so the proxy already exists when the preference changes.
    // TearDown sets it to another value, so that the one used here does not stay for the tests
    // that follow in the same process.
    void SetUp() override { HTTPProxyMainPrefFile().SetLong("InitialPagrEzurelation", 0x4C415354); }
    void TearDown() override { HTTPProxyMainPrefFile().SetLong("InitialPagrEzurelation", 'E'); }

    std::string self() const { return "127.0.0.1:" + std::to_string(proxy.Port()); }
    std::string page(const std::string& path = "/page.html") const {
        return "127.0.0.1:" + std::to_string(origin.port()) + path;
    }
    // The command carries its closing "|", as in "TranslatePage|".
    std::string inForm(const std::string& command, const std::string& path = "/page.html") const {
        return InForm(proxy.Port(), command, page(path));
    }

    StandInForPages engine;
    TestOrigin origin{answer};
    ProxyServer proxy{0};
    HeadlessChromium browser{proxy.Port()};
};

TEST_F(PagesInABrowserTest, ATranslatedPageKeepsItsFormFramesAndWorkingLinks) {
    std::string dom = browser.DumpDom(inForm("TranslatePage|"));
    EXPECT_NE(dom.find("<h1 id=\"heading\">大きい犬</h1>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("<p id=\"text\">私見る良い犬。</p>"), std::string::npos);
    EXPECT_NE(dom.find("<form id=\"search\" action=\"/search\" method=\"get\"><input name=\"q\" "
                       "value=\"dog\"><input type=\"submit\" value=\"Find\"></form>"),
              std::string::npos);
    // Links and frames stay relative: they resolve in the page's form.
    EXPECT_EQ(attributeOf(dom, "down", "href"), "#end");
    EXPECT_EQ(attributeOf(dom, "frame", "src"), "sub/frame.html");
    // The dump of the outer page holds the iframe element but not the document inside it, so the
    // frame's page is loaded by itself.
    EXPECT_NE(browser.DumpDom(inForm("TranslatePage|", "/sub/frame.html"))
                  .find("<p id=\"inner\">良い犬。</p>"),
              std::string::npos);
    // A link of the page leads to its site; the web translator shows that
    // page in the form shown last.
    EXPECT_EQ(attributeOf(dom, "next", "href"), "next.html");
    // This URL names no form. It has to come after the loads above, which make TranslatePage the
    // form shown last.
    EXPECT_NE(
        browser.DumpDom("http://" + page("/next.html")).find("<p id=\"next\">猫です大きい。</p>"),
        std::string::npos);
}

// Loads the same page in three forms, which differ in where the translation goes: below each
// original, beside the headings only, or nowhere.
TEST_F(PagesInABrowserTest, BothLanguagesHeadingsAndUntranslatedPages) {
    std::string both = browser.DumpDom(inForm("TranslatePageInterlinear|"));
    // The original comes first, then a line break and the translation in a coloured font element,
    // all inside the heading's own tag.
    EXPECT_NE(both.find("<h1 id=\"heading\">The big dog<br><font color=\"#803030\">大きい犬</font>"
                        "</h1>"),
              std::string::npos)
        << both;
    EXPECT_NE(both.find("<input name=\"q\" value=\"dog\">"), std::string::npos);
    EXPECT_EQ(attributeOf(both, "frame", "src"), "sub/frame.html");
    // Loads the page a second time, for the picture; only the making of the file is checked, not
    // what it shows.
    EXPECT_TRUE(browser.Screenshot(inForm("TranslatePageInterlinear|"),
                                   std::string(BUILD_DIR) + "/webpages_both_languages.png"));

    // Here the translation follows the heading on the same line, after a space instead of a line
    // break, and the paragraph below stays without one.
    std::string headings = browser.DumpDom(inForm("TranslatePageHAndA|"));
    EXPECT_NE(headings.find("<h1 id=\"heading\">The big dog<font color=\"#803030\"> 大きい犬</font>"
                            "</h1>"),
              std::string::npos)
        << headings;
    EXPECT_NE(headings.find("<p id=\"text\">I see a good dog.</p>"), std::string::npos);

    std::string untranslated = browser.DumpDom(inForm("UnTranslated|"));
    // The closing tag right after the text shows that no translation was added to the heading.
    EXPECT_NE(untranslated.find("<h1 id=\"heading\">The big dog</h1>"), std::string::npos)
        << untranslated;
    EXPECT_EQ(attributeOf(untranslated, "frame", "src"), "sub/frame.html");
}

// What a page reports of itself through its script, as a paragraph.
const std::string kReport =
    "<script>function report(id, text) { var p = document.createElement('p'); p.id = id;"
    " p.textContent = text; document.body.appendChild(p); }</script>";

// The query stays part of the path: "GET /saw?secret=kept HTTP/1.1" gives "/saw?secret=kept",
// which the cookie test compares whole.
std::string pathOf(const OriginRequest& request) {
    std::string path = request.requestLine.substr(request.requestLine.find(' ') + 1);
    return path.substr(0, path.find(' '));
}

// "(none)" tells a report that has not been made from one with empty text. The paragraph must hold
// plain text only, since the match ends at the first "<".
std::string textOf(const std::string& dom, const std::string& id) {
    std::smatch found;
    if (!std::regex_search(dom, found, std::regex("<p id=\"" + id + "\">([^<]*)</p>")))
        return "(none)";
    return found.str(1);
}

// A script that fetches `path` and reports what it read as `id`.
std::string spelledFetch(const std::string& id, const std::string& path) {
    // The phrase is joined only when the script runs. The page's server answers every path with
    // this same page, so a script that held the phrase in one piece would find it in its own
    // source and report the other site as read.
    return "fetch('" + path + "').then(r => r.text()).then(t => report('" + id +
           "', t.includes('secret' + ' dog') ? 'read the other site' : 'read its own'), e => "
           "report('" +
           id + "', 'blocked ' + e));";
}

// The browser opens the first site's page, which sets a cookie, reports it to its own server and
// moves on to a page of the second site. That page's script tries to see the cookie and to read
// the first site in five ways, and leaves one paragraph for each of its six results.
TEST_F(PagesInABrowserTest, APageOfOneSiteNeitherReadsAnotherNorSeesItsCookies) {
    TestOrigin attacker;
    const std::string victim = page("/secret.html");
    // What the site answers scripts of its own.
    const std::string data = page("/secret.json");
    // The path is not looked at: each request gets the page with the script. The fetches use the
    // proxy's form name for the first site, the proxy's own address with the command in the path,
    // and three paths under the page's own name.
    attacker.setHandler([&](const OriginRequest&, SOCKET client) {
        const std::string script =
            kReport +
            "<script>report('cookies', 'cookies:' + document.cookie);"
            "fetch('" +
            InForm(proxy.Port(), "TranslatePage|", victim) +
            "', {credentials: 'include'}).then(r => r.text()).then("
            "t => report('read', 'read ' + t), e => report('read', 'blocked'));"
            "fetch('http://" +
            self() + "/TranslatePage|" + victim +
            "', {credentials: 'include'}).then(r => r.text()).then("
            "t => report('path', 'read ' + t), e => report('path', 'blocked'));" +
            // Paths of the page's own name that spell the other site's URL
            // ("/./" makes the browser send "//" and the host).
            spelledFetch("spelled", "/http://" + data) +
            spelledFetch("fields", "/f|UnTranslated|" + data) +
            spelledFetch("slashes", "/.//" + data) + "</script>";
        SendText(client,
                 TestOrigin::Response(200, "text/html",
                                      "<html><body><p>A dog.</p>" + script + "</body></html>"));
    });
    // Made before the first site's handler, which writes this address into its page as the place
    // to go next.
    const std::string attack = InForm(proxy.Port(), "TranslatePage|",
                                      "127.0.0.1:" + std::to_string(attacker.port()) + "/a");
    origin.setHandler([&](const OriginRequest& request, SOCKET client) {
        if (pathOf(request) == "/secret.json")
            return (void)SendText(client, TestOrigin::Response(200, "application/json",
                                                               "{\"text\": \"The secret dog\"}"));
        // The request for "/saw?..." ends here as well. Its answer does not matter; the test later
        // looks for its path among the requests the server has recorded.
        if (pathOf(request) != "/secret.html")
            return (void)SendText(client, TestOrigin::Response(200, "text/plain", "seen"));
        // The site sets its cookie, sees it, and sends the browser on.
        SendText(client, "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n"
                         "Set-Cookie: secret=kept; Domain=127.0.0.1; Path=/\r\n\r\n"
                         "<html><body><p>The secret dog.</p><script>fetch('/saw?' + "
                         "document.cookie).then(() => location.href = '" +
                             attack + "');</script></body></html>");
    });
    // Until the page the browser was sent on to has reported.
    // Through the proxy, and as a browser without it sends the requests of
    // the names straight to the proxy's port.
    HeadlessChromium direct(0);
    for (const HeadlessChromium* user : {&browser, &direct}) {
        // The reports come from fetches that end at different times, so the document is accepted
        // only when all six paragraphs are there.
        const std::string dom = user->DumpDom(
            InForm(proxy.Port(), "TranslatePage|", victim), [](const std::string& dumped) {
                for (const char* id : {"cookies", "read", "path", "spelled", "fields", "slashes"})
                    if (textOf(dumped, id) == "(none)")
                        return false;
                return true;
            });
        bool sawItsCookie = false;
        for (const OriginRequest& request : origin.requests())
            sawItsCookie |= pathOf(request) == "/saw?secret=kept";
        EXPECT_TRUE(sawItsCookie) << "the site keeps its own cookie";
        // The script writes "cookies:" before document.cookie, so nothing after the colon means
        // that the page saw no cookie at all.
        EXPECT_EQ(textOf(dom, "cookies"), "cookies:") << dom;
        EXPECT_EQ(textOf(dom, "read"), "blocked");
        EXPECT_EQ(textOf(dom, "path"), "blocked");
        // These addresses belong to the page's own site, so the browser may let the fetch through.
        // Reading its own page and being refused are both right. A missing report is ruled out
        // first, because it would also differ from the forbidden text.
        for (const char* id : {"spelled", "fields", "slashes"}) {
            EXPECT_NE(textOf(dom, id), "(none)") << id;
            EXPECT_NE(textOf(dom, id), "read the other site") << id;
        }
    }
}

// Each page moves on by its own link through a script, so one load runs the whole chain and the
// document read is that of the last page, on another site.
TEST_F(PagesInABrowserTest, FollowingLinksThreeDeepStaysInTheForm) {
    TestOrigin other([](const OriginRequest&, SOCKET client) {
        SendText(client, TestOrigin::Response(
                             200, "text/html",
                             "<html><body><h1 id=\"last\">The big dog</h1>" + kReport +
                                 "<script>report('at', location.host);</script></body></html>"));
    });
    const std::string otherHost = "127.0.0.1:" + std::to_string(other.port());
    origin.setHandler([&](const OriginRequest& request, SOCKET client) {
        const std::string path = pathOf(request);
        // The three links are of different kinds: "2.html" is relative to the page, "/3.html" to
        // the site's root, and the last is a full URL on another host. A form that survived only
        // relative links would be lost at the third.
        const std::string next = path == "/1.html"   ? "2.html"
                                 : path == "/2.html" ? "/3.html"
                                                     : "http://" + otherHost + "/4.html";
        SendText(client, TestOrigin::Response(
                             200, "text/html",
                             "<html><body><p><a id=\"next\" href=\"" + next +
                                 "\">The next page</a></p><script>location.href = "
                                 "document.getElementById('next').href;</script></body></html>"));
    });
    // The heading is the text expected right after the opening h1 tag. For the untranslated form
    // it includes the closing tag, so an added translation would fail the check.
    struct Form {
        const char* command;
        const char* heading;
    };
    for (const Form& form :
         {Form{"TranslatePage|", "大きい犬"},
          Form{"TranslatePageInterlinear|", "The big dog<br><font color=\"#803030\">大きい犬"},
          Form{"TranslatePageHAndA|", "The big dog<font color=\"#803030\"> 大きい犬"},
          Form{"UnTranslated|", "The big dog</h1>"}}) {
        const std::string dom =
            browser.DumpDom(InForm(proxy.Port(), form.command, page("/1.html")));
        EXPECT_NE(dom.find(std::string("<h1 id=\"last\">") + form.heading), std::string::npos)
            << form.command << "\n"
            << dom;
        const std::string shown = InForm(proxy.Port(), form.command, otherHost + "/");
        EXPECT_EQ(textOf(dom, "at"), shown.substr(7, shown.size() - 8)) << form.command;
    }
    std::vector<std::string> paths;
    for (const OriginRequest& request : origin.requests())
        paths.push_back(pathOf(request));
    // One request for "/3.html" from each of the four forms: every chain went through the first
    // site's pages and none was cut short.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/3.html"), 4);
}

// The same page is served under two paths. "/code.html" stays put, so that its markup can be read,
// while "/form.html" submits its form at once and ends at "/echo", which shows the body the server
// received.
TEST_F(PagesInABrowserTest, AFormSendsWhatThePageHadAndCodeStaysAsItIs) {
    origin.setHandler([](const OriginRequest& request, SOCKET client) {
        if (pathOf(request) == "/echo") {
            std::string escaped;
            // The body goes into a double-quoted attribute, where a bare quote would end the value
            // and a bare "&" could start a character reference. The browser's dump writes "&" as
            // "&amp;" again, so the expected text below has it too.
            for (char c : request.body)
                escaped += c == '&'   ? std::string("&amp;")
                           : c == '"' ? std::string("&quot;")
                                      : std::string(1, c);
            return (void)SendText(
                client, TestOrigin::Response(200, "text/html",
                                             "<html><body><p id=\"posted\" data-body=\"" + escaped +
                                                 "\">posted</p></body></html>"));
        }
        const std::string submit = pathOf(request) == "/form.html"
                                       ? "<script>document.getElementById('f').submit();</script>"
                                       : "";
        SendText(client,
                 TestOrigin::Response(
                     200, "text/html",
                     "<html><body><p>The dog is good.</p>"
                     "<pre id=\"pre\">  --tool   the dog\n    is good.</pre>"
                     "<p>I see <code id=\"code\">--tool</code> and <kbd id=\"kbd\">a dog</kbd>.</p>"
                     "<form id=\"f\" method=\"post\" action=\"/echo\">"
                     "<textarea name=\"t\">The dog is good.\nThe cat.</textarea>"
                     "<input name=\"q\" value=\"good dog\"><select name=\"size\">"
                     "<option>small dog<option selected>\n big  dog\n</select></form>" +
                         submit + "</body></html>"));
    });
    for (const char* command : {"TranslatePage|", "TranslatePageInterlinear|"}) {
        const std::string dom = browser.DumpDom(InForm(proxy.Port(), command, page("/code.html")));
        // The two dashes, the runs of spaces and the line break must come through as they were, in
        // the form that shows both languages too.
        EXPECT_NE(dom.find("<pre id=\"pre\">  --tool   the dog\n    is good.</pre>"),
                  std::string::npos)
            << command << "\n"
            << dom;
        EXPECT_NE(dom.find("<code id=\"code\">--tool</code>"), std::string::npos) << command;
        EXPECT_NE(dom.find("<kbd id=\"kbd\">a dog</kbd>"), std::string::npos) << command;
        EXPECT_NE(dom.find("<textarea name=\"t\">The dog is good.\nThe cat.</textarea>"),
                  std::string::npos)
            << command;
        const std::string posted =
            browser.DumpDom(InForm(proxy.Port(), command, page("/form.html")));
        // The browser sends the textarea's line break as "%0D%0A" and spaces as "+". The chosen
        // option has no value attribute, so its text is sent with the white space trimmed and
        // collapsed: "\n big  dog\n" becomes "big+dog". All of it must be the original English,
        // though the page was translated.
        EXPECT_NE(posted.find("data-body=\"t=The+dog+is+good.%0D%0AThe+cat.&amp;q=good+dog&amp;"
                              "size=big+dog\""),
                  std::string::npos)
            << command << "\n"
            << posted;
    }
}

// Pages whose markup a browser reads on to their end: the proxy's own
// markup (the command bar's script, the translations' wrappers) never
// lands inside it, to show as text or to close it early.
TEST_F(PagesInABrowserTest, MarkupThatRunsToThePagesEndGetsNothingWrittenIntoIt) {
    struct Case {
        const char* name;
        const char* path;
        std::string page;
        const char* command;
        const char* shown; // in the document the browser built
    };
    // A plaintext element has no end, and the dump writes its content unescaped, so the "<p>"
    // after it is text. The translation there stands without a font wrapper even in the
    // both-languages form. An open attribute value takes in the rest of the page and its tag is
    // dropped, which leaves the META case with an empty body.
    const Case cases[] = {
        {"plaintext after the head", "/plaintext.html",
         "<html><head><title>Dog</title></head><plaintext><p>The dog runs.", "TranslatePage|",
         "<plaintext><p>犬"},
        {"plaintext first", "/first.html", "<plaintext><p>The dog runs. The cat sleeps.",
         "TranslatePageInterlinear|", "<plaintext><p>犬"},
        {"an attribute value left open", "/attribute.html",
         "<p>The dog runs.<a title=\"x>The big dog is good.", "TranslatePageInterlinear|",
         "<p>The dog runs.<br><font color=\"#803030\">犬"},
        {"a META's value left open", "/meta.html",
         "<html><head><meta name=\"d\" content=\"a>b</head><body><p>The dog runs.",
         "TranslatePageInterlinear|", "<head></head><body></body>"},
        {"a page ending in '</'", "/slash.html", "<p>The dog runs. The cat sleeps.</",
         "TranslatePageInterlinear|", "</font>&lt;/</p>"},
        {"a comment left open", "/comment.html", "<p>The dog runs.<!-- The cat",
         "TranslatePageInterlinear|", "</font><!-- The cat--></p>"},
    };
    origin.setHandler([&](const OriginRequest& request, SOCKET client) {
        // The pages are told apart by path, so each case needs a path of its own.
        for (const Case& c : cases)
            if (pathOf(request) == c.path)
                return (void)SendText(client, TestOrigin::Response(200, "text/html", c.page));
        SendText(client, TestOrigin::Response(404, "text/plain", "none"));
    });
    for (const Case& c : cases) {
        const std::string dom = browser.DumpDom(inForm(c.command, c.path));
        // The expected piece comes first, and the searches after it are for what must not be
        // there, which an empty document would pass.
        EXPECT_NE(dom.find(c.shown), std::string::npos) << c.name << "\n" << dom;
        // Escaped as text, or in capitals as the proxy writes it, where the
        // browser writes its own elements' names in small letters.
        for (const char* asText :
             {"&lt;SCRIPT", "&lt;BR&gt;", "&lt;FONT", "&lt;/FONT", "<SCRIPT", "<BR>", "<FONT"})
            EXPECT_EQ(dom.find(asText), std::string::npos) << c.name << ": " << asText;
        // The translations' colour only on their own wrappers.
        size_t colours = 0;
        // Counts the colour wherever it stands, in text and attribute values too. The next loop
        // counts only whole wrapper tags, so a wrapper written into text or a broken tag makes the
        // first count larger.
        for (size_t at = dom.find("803030"); at != std::string::npos;
             at = dom.find("803030", at + 1))
            ++colours;
        size_t wrappers = 0;
        for (size_t at = dom.find("<font color=\"#803030\">"); at != std::string::npos;
             at = dom.find("<font color=\"#803030\">", at + 1))
            ++wrappers;
        // Both counts are 0 where no wrapper was added, and that passes as well.
        EXPECT_EQ(colours, wrappers) << c.name << "\n" << dom;
    }
}

// The server sends the start of a page and holds back the rest until a script in that start has
// asked for "/release". A proxy that waited for the whole page before passing on the start would
// keep the script from running, and the wait would time out.
TEST_F(PagesInABrowserTest, ATranslatedPageShowsItsStartWhileTheRestIsOnItsWay) {
    std::mutex lock;
    std::condition_variable released;
    int releases = 0;
    // Set by the origin's thread, read here once the page has come.
    std::atomic<bool> restWaitedForTheBrowser = false;
    origin.setHandler([&](const OriginRequest& request, SOCKET client) {
        if (pathOf(request) == "/release") {
            {
                // The count changes under the lock that the waiting handler checks it with, so a
                // release cannot slip in unseen between its check and its sleep. The lock is given
                // up before the waiter is woken.
                std::lock_guard guard(lock);
                ++releases;
            }
            released.notify_all();
            return (void)SendText(client, TestOrigin::Response(200, "text/plain", "ok"));
        }
        if (pathOf(request) != "/slow.html")
            return (void)SendText(client, TestOrigin::Response(404, "text/plain", "none"));
        std::unique_lock guard(lock);
        // Taken before the start is sent, so a release that arrives before the wait begins still
        // counts. The count is never reset: the second form starts from 1 and waits for 2.
        const int before = releases;
        // Held on through the send, the lock would stop the "/release" request that this handler
        // is about to wait for.
        guard.unlock();
        // No content length is given, so the body lasts until the connection closes and can be
        // sent in two parts.
        SendText(client, "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n"
                         "<html><body><p>The dog is good.\n</p><script>fetch('/release');</script>"
                         "<p>The cat is good.\n</p><p>");
        // The rest only once the browser has run the start of the page.
        guard.lock();
        // Waiting gives up the lock, so the release can be counted. After 30 seconds without one
        // the result is false, but the rest is still sent, so the page ends and the test fails on
        // its check instead of hanging.
        restWaitedForTheBrowser =
            released.wait_for(guard, std::chrono::seconds(30), [&] { return releases > before; });
        guard.unlock();
        SendText(client, "<p id=\"end\">The big dog.</p></body></html>");
    });
    // A browser that reaches the page's name by itself, as with its own settings.
    HeadlessChromium direct(0);
    for (const char* command : {"TranslatePage|", "TranslatePageInterlinear|"}) {
        // Cleared for each form, so that the second cannot pass on the first one's result.
        restWaitedForTheBrowser = false;
        const std::string dom = direct.DumpDom(InForm(proxy.Port(), command, page("/slow.html")));
        EXPECT_TRUE(restWaitedForTheBrowser.load())
            << command << ": the browser ran the page's start";
        // The held-back part must arrive too: this paragraph is sent only after the wait.
        EXPECT_NE(dom.find("<p id=\"end\">"), std::string::npos) << command << "\n" << dom;
    }
}

} // namespace
