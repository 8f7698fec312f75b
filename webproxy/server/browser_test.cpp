// A real browser through the proxy: headless Chromium loads pages of the
// test's own web server through a running proxy, and the test reads the
// document it builds.

#include "framework/uilanguage.h"
#include "platform/testing/tempdir.h"
#include "webproxy/server/localhostname.h"
#include "webproxy/server/pagecache.h"
#include "webproxy/server/proxyserver.h"
#include "webproxy/server/testorigin.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {

// A megabyte of text stands between the page's start and its last element.
const std::string kScriptedPage =
    "<html><head><title>origin page</title><script src=\"/app.js\"></script></head>"
    "<body><p id=\"inline\">static</p><div id=\"posted\"></div><p>" +
    std::string(1 << 20, 'x') +
    "</p><p id=\"end\">end of the page</p>"
    "<script>document.getElementById('inline').textContent = 'scripted on ' + location.host;"
    "fetch('/echo', {method: 'POST', body: 'a=1&b=2'}).then(r => r.text())"
    ".then(t => document.getElementById('posted').textContent = 'posted ' + t);</script>"
    "</body></html>";

// Takes the path from a line such as "GET /small.html HTTP/1.0": what stands between the first two
// spaces. A path not named here gets the large page, whatever else the browser may ask for
// included.
void answer(const OriginRequest& request, SOCKET client) {
    std::string path = request.requestLine.substr(request.requestLine.find(' ') + 1);
    path = path.substr(0, path.find(' '));
    if (path == "/app.js") {
        SendText(client, TestOrigin::Response(
                             200, "text/javascript",
                             "window.addEventListener('DOMContentLoaded', () => {"
                             "var p = document.createElement('p'); p.id = 'external';"
                             "p.textContent = 'from app.js'; document.body.appendChild(p);});"));
    } else if (path == "/echo") {
        SendText(client, TestOrigin::Response(200, "text/plain", "[" + request.body + "]"));
    } else if (path == "/small.html") {
        SendText(client, TestOrigin::Response(
                             200, "text/html",
                             "<html><body><p id=\"inline\">static</p><script>"
                             "document.getElementById('inline').textContent = 'scripted on ' + "
                             "location.host;</script></body></html>"));
    } else {
        SendText(client, TestOrigin::Response(200, "text/html", kScriptedPage));
    }
}

// Proxy and test share one process, so the interface language and the page cache set here are the
// ones the proxy uses.
class BrowserTest : public testing::Test {
protected:
    // The language holds for the whole process. It is set back before and after, so that the test
    // that switches it to 1 does not affect another.
    void SetUp() override { SetUILanguage(0); }
    void TearDown() override { SetUILanguage(0); }

    // The document Chromium built for the URL, loaded through the proxy;
    // with `waitForScripts`, once the page's requests of its own are done.
    std::string dumpDom(const std::string& url, bool waitForScripts = false) {
        TempDir profile("chromium-profile");
        QProcess browser;
        browser.setProgram("chromium");
        // Chromium goes straight to loopback addresses by default. The bypass list given here
        // takes that rule away; without it the pages would load past the proxy.
        browser.setArguments(
            {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             QString::fromStdString("--user-data-dir=" + profile.path().string()),
             QString("--proxy-server=http://127.0.0.1:%1").arg(proxy.Port()),
             "--proxy-bypass-list=<-loopback>", "--dump-dom", QString::fromStdString(url)});
        // The large page's fetch may end after loading does. Virtual time lets the page run on for
        // up to 3000 of its own milliseconds before the dump.
        if (waitForScripts)
            browser.setArguments(browser.arguments() << "--virtual-time-budget=3000");
        browser.setProcessChannelMode(QProcess::SeparateChannels);
        // No accessibility bus: nothing outlives the browser.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("NO_AT_BRIDGE", "1");
        browser.setProcessEnvironment(environment);
        browser.start();
        EXPECT_TRUE(browser.waitForStarted(30000)) << "chromium is installed";
        // This is also false when the browser did not start. After a time-out the browser is
        // killed and waited for, and what it wrote so far is still returned.
        if (!browser.waitForFinished(120000)) {
            browser.kill();
            browser.waitForFinished();
            ADD_FAILURE() << "chromium did not finish";
        }
        return browser.readAllStandardOutput().toStdString();
    }
    std::string originURL(const std::string& path) {
        return "http://127.0.0.1:" + std::to_string(origin.port()) + path;
    }

    // Members are destroyed in reverse order: the proxy goes first, while the origin it fetches
    // from still stands.
    TestOrigin origin{answer};
    ProxyServer proxy{0};
};

TEST_F(BrowserTest, LoadsALargeScriptedPageWithItsResourcesAndAPost) {
    std::string dom = dumpDom(originURL("/page.html"), true);
    // location.host is the origin's own address: a page loaded through the proxy setting keeps the
    // address it was asked for by.
    EXPECT_NE(dom.find("<p id=\"inline\">scripted on 127.0.0.1:" + std::to_string(origin.port())),
              std::string::npos)
        << dom.substr(0, 500);
    EXPECT_NE(dom.find("<p id=\"external\">from app.js</p>"), std::string::npos);
    // The dump is serialized HTML, so the ampersand of the posted body comes back as an entity.
    EXPECT_NE(dom.find("<div id=\"posted\">posted [a=1&amp;b=2]</div>"), std::string::npos);
    EXPECT_NE(dom.find("<p id=\"end\">end of the page</p>"), std::string::npos);
    // Chromium speaks HTTP/1.1 to a proxy, so the lower version and the closing connection must
    // come from the proxy.
    for (const OriginRequest& sent : origin.requests()) {
        EXPECT_NE(sent.requestLine.find(" HTTP/1.0"), std::string::npos);
        EXPECT_EQ(sent.headers.at("connection"), "close");
    }
}

TEST_F(BrowserTest, PagesAddressedToTheProxyItselfAreServed) {
    std::string self = "http://127.0.0.1:" + std::to_string(proxy.Port());
    std::string dom = dumpDom(self + "/f|UnTranslated|127.0.0.1:" + std::to_string(origin.port()) +
                              "/small.html");
    // Shown under a name of its own, at the proxy's port.
    const std::string shownAt =
        LocalhostNameOf("UnTranslated|127.0.0.1:" + std::to_string(origin.port()));
    EXPECT_NE(dom.find("scripted on " + shownAt + ":" + std::to_string(proxy.Port())),
              std::string::npos)
        << dom;

    std::u16string name;
    ASSERT_EQ(
        PageCache::Instance().Add(u"<html><body><p id=\"cached\">\u7ffb\u8a33</p></body></html>",
                                  u"shift_jis", u"http://e.test/", name),
        S_OK);
    // Each unit of the name is narrowed to a char, which keeps the name intact as long as it is
    // ASCII.
    dom = dumpDom(self + "/UnTranslated|" + std::string(name.begin(), name.end()));
    // These bytes are U+7FFB U+8A33 in UTF-8. The page was added with shift_jis as its charset,
    // but the dump is in UTF-8.
    EXPECT_NE(dom.find("<p id=\"cached\">\xE7\xBF\xBB\xE8\xA8\xB3</p>"), std::string::npos) << dom;
}

TEST_F(BrowserTest, ShowsTheErrorPageOfAServerThatCannotBeReached) {
    int closed;
    {
        // The port was in use a moment ago and is let go when the block ends, so a connection to
        // it should be refused.
        TestOrigin gone;
        closed = gone.port();
    }
    SetUILanguage(1);
    // The title and text expected below are the Japanese ones, which language 1 selects.
    std::string dom = dumpDom("http://127.0.0.1:" + std::to_string(closed) + "/");
    EXPECT_NE(dom.find("<title>接続拒否</title>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("127.0.0.1 では、指定されたポートで接続を受け付けていません。"),
              std::string::npos);
}

} // namespace
