// The page commands on the browser host's objects, with the test playing
// the extension and the real web translator keeping the pages.

#include "browser/commands/iebasiccommand.h"
#include "browser/commands/optionscommandtarget.h"
#include "browser/commands/pagenavigation.h"
#include "browser/commands/webtranslatorlink.h"
#include "browser/infostore/ieinfostore.h"
#include "platform/browser/cookiewindow.h"
#include "platform/browser/host/bandsite.h"
#include "platform/browser/host/browserhost.h"
#include "platform/browser/host/fakeextension.h"
#include "platform/browser/host/hosttesting.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/dialogdriver.h"
#include "webproxy/server/httpproxyprefs.h"
#include "webproxy/server/optionsapplet.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <atomic>
#include <filesystem>
#include <mutex>

namespace {

// The tab and frame numbers the fake extension uses. Frame 0 is the page itself; the two others
// are its iframes, one with a name and one without.
constexpr int kTab = 11;
constexpr int kNamedFrame = 5;
constexpr int kNamelessFrame = 6;

// Runs the commands against a real BrowserHost whose extension is faked: the handlers below
// describe one page with two iframes, and the navigations asked for are recorded instead of made.
// The tests change that page through documentURL_, tabURL_ and frameLoading_.
class PageCommands : public testing::Test {
protected:
    static void SetUpTestSuite() {
        StartHostApplication();
        // Registers the web translator so that COM can start it; the tests fetch their stored
        // pages from that process.
        ASSERT_EQ(ChildProcess(QNPAGEPROXY, {"-RegServer"}).wait(), 0);
    }

    void SetUp() override {
        // The preference lives outside the fixture, and one test sets it to 1. Deleting it here
        // makes each test start from the default, whatever ran before.
        HTTPProxyMainPrefFile().DeleteValue("ProxyEnabled");
        extension_.OnRequest("tab.state", [this](const QJsonObject&) -> QJsonValue {
            std::lock_guard lock(tabLock_);
            return QJsonObject{{"url", tabURL_}, {"status", "complete"}};
        });
        // Only recorded. The tab goes on reporting tabURL_, so a test can run a second command on
        // the same page.
        extension_.OnRequest("tab.navigate", [](const QJsonObject&) -> QJsonValue { return {}; });
        // Only the page has children, so the walk through the frames ends one level down.
        extension_.OnRequest("frame.children", [](const QJsonObject& args) -> QJsonValue {
            return args["frame"].toInt() == 0 ? QJsonArray{kNamedFrame, kNamelessFrame}
                                              : QJsonArray{};
        });
        extension_.OnRequest("frame.document", [this](const QJsonObject& args) -> QJsonValue {
            const int frame = args["frame"].toInt();
            const QString url = frame == 0             ? documentURL_
                                : frame == kNamedFrame ? "http://site.test/dir/menu.html"
                                                       : "http://site.test/dir/sub/body.html";
            return QJsonObject{
                {"readyState", frame == kNamelessFrame && frameLoading_ ? "loading" : "complete"},
                {"url", url},
                {"charset", "UTF-8"},
                {"name", frame == kNamedFrame ? "menu" : ""}};
        });
        // The two iframes agree with frame.children and frame.document in order, name and address:
        // "menu" is frame 5, the nameless one frame 6. A change to one handler has to be made in
        // the others too.
        extension_.OnRequest("frame.elements", [](const QJsonObject& args) -> QJsonValue {
            const int frame = args["frame"].toInt();
            const QString tag = args["tag"].toString();
            auto element = [](const QString& tagName, const QString& name, const QString& src) {
                return QJsonObject{{"tagName", tagName}, {"name", name}, {"src", src}};
            };
            if (tag == "HTML")
                return QJsonArray{element("HTML", "", "")};
            if (tag == "IFRAME" && frame == 0)
                return QJsonArray{element("IFRAME", "menu", "menu.html"),
                                  element("IFRAME", "", "sub/body.html")};
            return QJsonArray{};
        });
        // Only the first HTML element has markup to give; other requests are refused by the throw.
        // The frame's number in the body keeps the stored frames apart.
        extension_.OnRequest("frame.outerHTML", [](const QJsonObject& args) -> QJsonValue {
            const int frame = args["frame"].toInt();
            if (args["tag"] != "HTML" || args["index"] != 0)
                throw QString("no such element");
            return frame == 0 ? "<html><body><iframe name=\"menu\" src=\"menu.html\"></iframe>"
                                "<iframe src=\"sub/body.html\"></iframe></body></html>"
                              : QString("<html><body>frame %1</body></html>").arg(frame);
        });
        // The handlers are in place before the extension starts, so no request finds one missing.
        // The hello message announces window 1, and the wait lasts until the host has made its
        // frame, which browser() and cookie() rely on.
        port_ = std::make_unique<ExtensionPort>(extension_.HostReadFd(), extension_.HostWriteFd());
        host_ = std::make_unique<BrowserHost>(*port_);
        host_->Start({});
        extension_.Start();
        extension_.Send({{"type", "hello"},
                         {"session", "commands"},
                         {"windows", QJsonArray{QJsonObject{{"window", 1}, {"tab", kTab}}}}});
        ASSERT_TRUE(WaitUntil([this] { return host_->Frame(1) != nullptr; }));
        store_ = MakeComObject<IEInfoStore>();
    }

    // The host works on the port by reference, and the port on the extension's descriptors, so
    // they go in that order, with extension_ destroyed last as a member.
    void TearDown() override {
        host_.reset();
        port_.reset();
    }

    HostBrowser& browser() { return host_->Frame(1)->Browser(); }
    LONG cookie() { return CookieOfBrowser(&browser()); }

    ComPtr<IUnknown> siteOfBrowser() {
        return MakeComObject<BandSite>(&browser(), host_->Frame(1)->Handles().site)->unknown();
    }

    // The address the browser was sent to, once it was.
    std::u16string navigation(size_t count = 1) {
        // Counts from one: navigation(2) waits for two requests and returns the second. If they do
        // not come, the "(none)" shows up in the failed comparison instead of an index past the
        // end.
        if (!WaitUntil([&] { return extension_.Requests("tab.navigate").size() >= count; }))
            return u"(none)";
        return extension_.Requests("tab.navigate")[count - 1]["args"]
            .toObject()["url"]
            .toString()
            .toStdU16String();
    }

    // Plays the toolbar: the store travels as the input argument, where Exec looks for the
    // window's pair.
    HRESULT exec(IEBasicCommand& command) {
        ComVariant in(static_cast<IUnknown*>(store_->unknown()));
        return command.Exec(nullptr, 0, OLECMDEXECOPT_DODEFAULT, &in, nullptr);
    }

    FakeExtension extension_;
    std::unique_ptr<ExtensionPort> port_;
    std::unique_ptr<BrowserHost> host_;
    ComPtr<IEInfoStore> store_;
    QString documentURL_ = "http://site.test/dir/index.html";
    // Guards tabURL_, which tests change while the tab.state handler may be reading it.
    std::mutex tabLock_;
    QString tabURL_ = "http://site.test/dir/index.html";
    std::atomic<bool> frameLoading_{false};
};

// The page-cache ID of an address at the web translator.
std::u16string cacheIdOf(const std::u16string& url) {
    // Takes what stands between the marker, 11 characters with its bar, and the next bar:
    // "…|QnWebTrans|ID|site.test/a.html" gives "ID". An address without the marker gives an empty
    // ID.
    const size_t marker = url.find(u"QnWebTrans|");
    if (marker == std::u16string::npos)
        return {};
    const size_t start = marker + 11;
    return url.substr(start, url.find(u'|', start) - start);
}

// A queued navigation must be dropped if the user moves on first. The two cases differ in what
// gives that away: the first sends an event but leaves the tab's address alone, the second changes
// the address and sends no event.
TEST_F(PageCommands, APageLeftBeforeItsTranslationCameIsNotTakenBack) {
    ComPtr<TranslatePageCommandTarget> command = MakeComObject<TranslatePageCommandTarget>();
    ASSERT_EQ(command->SetSite(siteOfBrowser().get()), S_OK);
    const struct {
        const char* name;
        std::function<void()> leave;
    } cases[] = {
        {"the browser goes to another page",
         [this] {
             extension_.Send({{"type", "navigating"},
                              {"window", 1},
                              {"tab", kTab},
                              {"url", "http://site.test/other.html"}});
         }},
        {"the window shows another page",
         [this] {
             std::lock_guard lock(tabLock_);
             tabURL_ = "http://site.test/other.html";
         }},
    };
    for (const auto& c : cases) {
        {
            // Puts the page back, since the case before may have left the tab at another address.
            std::lock_guard lock(tabLock_);
            tabURL_ = documentURL_;
        }
        ASSERT_EQ(exec(*command), S_OK) << c.name;
        // The navigation has to be still waiting here, or leaving the page would come too late to
        // prove anything.
        ASSERT_EQ(NavigationsWaiting(), 1u) << c.name;
        c.leave();
        ASSERT_TRUE(WaitUntil([] { return NavigationsWaiting() == 0; })) << c.name;
        EXPECT_TRUE(extension_.Requests("tab.navigate").empty()) << c.name;
    }
    // The page still shown when the time comes is translated.
    {
        std::lock_guard lock(tabLock_);
        tabURL_ = documentURL_;
    }
    // Shows that the queue does send when the page stays, so the empty lists above are not empty
    // for some other reason. It has to come last: recorded requests are kept, and the loop expects
    // none.
    ASSERT_EQ(exec(*command), S_OK);
    EXPECT_NE(navigation(), u"(none)");
    // Unsites the command while the host is still there, which ends its subscription and lets go
    // of the browser before TearDown.
    command->SetSite(nullptr);
}

// Follows the page from the toolbar's call to the web translator: first the address the browser is
// sent to, then the page stored under it, then each frame's stored page.
TEST_F(PageCommands, TheToolbarsCommandSendsThePageWithItsFramesThroughTheWebTranslator) {
    ComPtr<TranslateShowBothModePageCommandTarget> command =
        MakeComObject<TranslateShowBothModePageCommandTarget>();
    ASSERT_EQ(command->SetSite(siteOfBrowser().get()), S_OK);
    // Set under the browser's own cookie, the one Exec looks the pair up by. The spaces come back
    // as underscores in the expected address.
    ASSERT_EQ(store_->put_CurrentEnginePair(cookie(), ComBstr(u"Japanese to English").get()), S_OK);
    OLECMD commands[3] = {{1, 0}, {2, 0}, {3, 0}};
    EXPECT_EQ(command->QueryStatus(nullptr, 3, commands, nullptr), S_OK);
    for (const OLECMD& c : commands)
        EXPECT_EQ(c.cmdf, OLECMDF_SUPPORTED | OLECMDF_ENABLED);

    ASSERT_EQ(exec(*command), S_OK);
    const std::u16string url = navigation();
    const int port = GetProxyPort();
    ASSERT_GT(port, 0);
    // Port, pair, cookie and command all stand before the ID, so finding this prefix again in a
    // frame's source proves that the frame has the same form as the page.
    const std::u16string prefix =
        u"http://localhost:" + QString::number(port).toStdU16String() + u"/Japanese_to_English-" +
        QString::number(cookie()).toStdU16String() + u"|TranslatePageInterlinear|QnWebTrans|";
    ASSERT_EQ(url.substr(0, prefix.size()), prefix) << QString::fromStdU16String(url).toStdString();
    // The address ends in the page's name without its scheme; the full address is kept with the
    // stored page, as checked below.
    EXPECT_EQ(url.substr(url.rfind(u'|') + 1), u"site.test/dir/index.html");

    std::optional<CachedPage> page = FetchCachedPage(cacheIdOf(url));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url, u"http://site.test/dir/index.html");
    EXPECT_EQ(page->charset, u"UTF-8");
    // Each frame is a stored page of its own, in the same form.
    const std::u16string& html = page->text;
    size_t src = 0;
    for (const char16_t* frame : {u"menu.html", u"sub/body.html"}) {
        src = html.find(prefix, src);
        ASSERT_NE(src, std::u16string::npos) << "a frame source at the web translator";
        const std::u16string frameURL = html.substr(src, html.find(u'"', src) - src);
        std::optional<CachedPage> framePage = FetchCachedPage(cacheIdOf(frameURL));
        ASSERT_TRUE(framePage) << QString::fromStdU16String(frameURL).toStdString();
        EXPECT_EQ(framePage->url, u"http://site.test/dir/" + std::u16string(frame));
        // One step forward is enough for the next search to miss the source just checked. The
        // search never goes back, so the frames must also stand in the page's order.
        ++src;
    }
    EXPECT_EQ(command->SetSite(nullptr), S_OK);
}

// A browser that sends all its requests through the web translator goes to
// the page's own name in the command's form, which the web translator
// fetches afresh; browsers take no "|" in a host name.
TEST_F(PageCommands, ABrowserUsingTheWebTranslatorAsItsProxyGoesToThePagesNameInTheForm) {
    HTTPProxyMainPrefFile().SetLong("ProxyEnabled", 1);
    ComPtr<TranslatePageCommandTarget> translate = MakeComObject<TranslatePageCommandTarget>();
    ASSERT_EQ(translate->SetSite(siteOfBrowser().get()), S_OK);
    ASSERT_EQ(exec(*translate), S_OK);
    const std::u16string port = QString::number(GetProxyPort()).toStdU16String();
    // In this mode nothing is stored and the pair is not in the address: the command becomes the
    // front of the host name, and the site's dot turns into a hyphen.
    EXPECT_EQ(navigation(),
              u"http://translatepage--site-test.localhost:" + port + u"/dir/index.html");
    translate->SetSite(nullptr);

    ComPtr<NoTranslatePageCommandTarget> back = MakeComObject<NoTranslatePageCommandTarget>();
    ASSERT_EQ(back->SetSite(siteOfBrowser().get()), S_OK);
    ASSERT_EQ(exec(*back), S_OK);
    // The second request, as the first command's is still on record. The untranslated command gets
    // its form from its class here too, because PerformCommand does not call MakeNavigationURL
    // when the proxy is enabled.
    EXPECT_EQ(navigation(2),
              u"http://untranslated--site-test.localhost:" + port + u"/dir/index.html");
    back->SetSite(nullptr);
}

// The page itself reports "complete" throughout; one loading frame is enough to put the whole
// command off. Exec still returns S_OK, since the work is only waiting.
TEST_F(PageCommands, APageStillLoadingIsTranslatedWhenItCompletes) {
    frameLoading_ = true;
    ComPtr<TranslatePageCommandTarget> command = MakeComObject<TranslatePageCommandTarget>();
    ASSERT_EQ(command->SetSite(siteOfBrowser().get()), S_OK);
    ASSERT_EQ(exec(*command), S_OK);
    PumpOnce();
    // The frame's completion comes while the request is pending, so a command that took it for the
    // page's would run too early.
    extension_.Send(
        {{"type", "documentComplete"}, {"window", 1}, {"tab", kTab}, {"frame", 6}, {"url", "f"}});
    // Nothing is meant to happen, so there is no condition to wait for; the events simply run for
    // a while before the list is checked.
    RunEventsFor(700);
    EXPECT_TRUE(extension_.Requests("tab.navigate").empty()) << "a frame is not the page";
    for (const QJsonObject& read : extension_.Requests("frame.outerHTML"))
        EXPECT_NE(read["args"]["frame"].toInt(), kNamelessFrame)
            << "the markup of a document still loading is not read";
    // Cleared before the page's completion is sent, so that the second attempt can read all the
    // frames.
    frameLoading_ = false;
    extension_.Send(
        {{"type", "documentComplete"}, {"window", 1}, {"tab", kTab}, {"frame", 0}, {"url", "p"}});
    EXPECT_NE(navigation().find(u"|TranslatePage|QnWebTrans|"), std::u16string::npos);
    command->SetSite(nullptr);
}

TEST_F(PageCommands, TheUntranslatedCommandReturnsToThePageWithItsScheme) {
    // The web translator keeps its pages while it has clients.
    ComPtr<IDispatch> webTranslator = CreateProxyApplication();
    const std::u16string name = StorePage(u"<html></html>", u"UTF-8", u"https://site.test/a.html");
    ASSERT_FALSE(name.empty());
    // The address the browser shows for a stored page, with the bar escaped as %7C. It must still
    // be recognised as a page-cache address in that spelling.
    documentURL_ = QString::fromStdU16String(u"http://localhost:8080/TranslatePage%7C" + name);
    ComPtr<NoTranslatePageCommandTarget> command = MakeComObject<NoTranslatePageCommandTarget>();
    ASSERT_EQ(command->SetSite(siteOfBrowser().get()), S_OK);
    ASSERT_EQ(exec(*command), S_OK);
    // The https can only come from the stored page: the way out for a page no longer kept would
    // have put http before the name.
    EXPECT_EQ(navigation(), u"https://site.test/a.html");
    command->SetSite(nullptr);
}

// The command is never sited, so both calls have to work without a browser. The starter is
// replaced by a counter, and no options program is opened.
TEST_F(PageCommands, TheOptionsCommandOpensTheWebTranslatorsOptionsFromBothPaths) {
    std::atomic<int> opened{0};
    OptionsAppletStarter previous = SetOptionsAppletStarter([&] { ++opened; });
    ComPtr<OptionsCommandTarget> command = MakeComObject<OptionsCommandTarget>();
    EXPECT_EQ(exec(*command), S_OK);
    EXPECT_EQ(command->DoTranslateCommand(nullptr), S_OK);
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(extension_.Requests("tab.navigate").empty()) << "the page stays";
    // The replacement refers to the local counter, so the earlier starter has to be back before
    // the test returns. The checks above are EXPECTs, which do not leave early.
    SetOptionsAppletStarter(previous);
    // The browser's host has no options program beside it: it is the one
    // beside the web translator that COM starts.
    EXPECT_EQ(OptionsProgramPath(),
              (std::filesystem::path(QNPAGEPROXY).parent_path() / "QnPageProxyOptions").string());
}

} // namespace
