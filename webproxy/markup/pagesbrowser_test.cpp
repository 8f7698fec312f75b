// A real browser through the running web translator: headless Chromium
// loads the pages of a web server of the test's own in each form, and the
// test reads the documents it builds. A picture of a both-languages page is
// left in the build folder.

#include "webproxy/markup/headlesschromium.h"
#include "webproxy/markup/pageformstesting.h"

#include "webproxy/server/httpproxyprefs.h"
#include "webproxy/server/proxyserver.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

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
    std::string path = request.requestLine.substr(request.requestLine.find(' ') + 1);
    path = path.substr(0, path.find(' '));
    std::string body = kPage;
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
    std::regex element("<[a-z]+ [^>]*id=\"" + id + "\"[^>]*>");
    if (!std::regex_search(dom, found, element))
        return {};
    std::string tag = found.str();
    std::smatch value;
    if (!std::regex_search(tag, value, std::regex(" " + attribute + "=\"([^\"]*)\"")))
        return {};
    return value.str(1);
}

class PagesInABrowserTest : public testing::Test {
protected:
    void SetUp() override { HTTPProxyMainPrefFile().SetLong("InitialPagrEzurelation", 0x4C415354); }
    void TearDown() override { HTTPProxyMainPrefFile().SetLong("InitialPagrEzurelation", 'E'); }

    std::string self() const { return "127.0.0.1:" + std::to_string(proxy.Port()); }
    std::string page(const std::string& path = "/page.html") const {
        return "127.0.0.1:" + std::to_string(origin.port()) + path;
    }
    std::string inForm(const std::string& command, const std::string& path = "/page.html") const {
        return "http://" + self() + "/" + command + page(path);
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
    EXPECT_EQ(attributeOf(dom, "down", "href"), inForm("TranslatePage|") + "#end");
    const std::string frame = attributeOf(dom, "frame", "src");
    EXPECT_EQ(frame, "http://" + self() + "/f|TranslatePage|" + page("/sub/frame.html"));

    // The frame's address gives the frame translated.
    EXPECT_NE(browser.DumpDom(frame).find("<p id=\"inner\">良い犬。</p>"), std::string::npos);
    // A link of the page leads to its site; the web translator shows that
    // page in the form shown last.
    EXPECT_EQ(attributeOf(dom, "next", "href"), "next.html");
    EXPECT_NE(
        browser.DumpDom("http://" + page("/next.html")).find("<p id=\"next\">猫です大きい。</p>"),
        std::string::npos);
}

TEST_F(PagesInABrowserTest, BothLanguagesHeadingsAndUntranslatedPages) {
    std::string both = browser.DumpDom(inForm("TranslatePageInterlinear|"));
    EXPECT_NE(both.find("<h1 id=\"heading\">The big dog<br><font color=\"#803030\">大きい犬</font>"
                        "</h1>"),
              std::string::npos)
        << both;
    EXPECT_NE(both.find("<input name=\"q\" value=\"dog\">"), std::string::npos);
    EXPECT_EQ(attributeOf(both, "frame", "src"),
              "http://" + self() + "/f|TranslatePageInterlinear|" + page("/sub/frame.html"));
    EXPECT_TRUE(browser.Screenshot(inForm("TranslatePageInterlinear|"),
                                   std::string(BUILD_DIR) + "/webpages_both_languages.png"));

    std::string headings = browser.DumpDom(inForm("TranslatePageHAndA|"));
    EXPECT_NE(headings.find("<h1 id=\"heading\">The big dog<font color=\"#803030\"> 大きい犬</font>"
                            "</h1>"),
              std::string::npos)
        << headings;
    EXPECT_NE(headings.find("<p id=\"text\">I see a good dog.</p>"), std::string::npos);

    std::string untranslated = browser.DumpDom(inForm("UnTranslated|"));
    EXPECT_NE(untranslated.find("<h1 id=\"heading\">The big dog</h1>"), std::string::npos)
        << untranslated;
    EXPECT_EQ(attributeOf(untranslated, "frame", "src"),
              "http://" + self() + "/f|" + page("/sub/frame.html"));
}

} // namespace
