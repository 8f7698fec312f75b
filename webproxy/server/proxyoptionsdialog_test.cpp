// The web translator's options window on real widgets (offscreen) and the
// test's own registry: what it shows in each language, the mistakes it
// turns back, and that what it saves changes what a running proxy does
// with the very next request, a headless Chromium's among them.

#include "webproxy/server/proxyoptionsdialog.h"

#include "framework/uilanguage.h"
#include "platform/com/apartment.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/widgetapplication.h"
#include "webproxy/markup/headlesschromium.h"
#include "webproxy/server/httpproxytranslationapp.h"
#include "webproxy/server/localhostname.h"
#include "webproxy/server/pagemodes.h"
#include "webproxy/server/proxyoptionsinput.h"
#include "webproxy/server/proxyserver.h"
#include "webproxy/server/proxytesting.h"
#include "webproxy/server/recentfetches.h"
#include "webproxy/server/testorigin.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThreadPool>

#include <algorithm>
#include <functional>

namespace {

using Dialog = ProxyOptionsDialog;

// SetUp deletes these values, so each test begins with the defaults. A new preference needs its
// name here, or what one test saves would show up in the next.
const char* const kValueNames[] = {
    "ProxyPrefs_TaskBarIcon", "WebTranslatorProxyExclude", "ProxyEnabled",
    "InitialPagrEzurelation", "GoThroughOuterProxy",       "OuterProxyName",
    "OuterProxyPort",         "ProxyBasedTranslationPort", "OuterProxyExclude"};

// Holds one window at a time; the helpers below act on it, so open() has to come before them. They
// drive the real controls, so a test takes the same path through OnOK and OnCancel as a user does.
class OptionsWindow : public testing::Test {
public:
    static void SetUpTestSuite() {
        StartTestWidgetApplication();
        Dialog::RegisterTemplates();
    }
    void SetUp() override {
        // A value that is deleted reads as its default, which is what lets tests compare the store
        // with a default ProxyPrefValues.
        HTTPProxyMainPrefFile prefs;
        for (const char* name : kValueNames)
            prefs.DeleteValue(name);
        SetUILanguage(kUILanguageEnglish);
        RecentFetches::Instance().Clear();
    }
    // The window goes first, then the wait lets a look-up still on a pool thread end before the
    // next test starts.
    void TearDown() override {
        window.reset();
        QThreadPool::globalInstance()->waitForDone();
        SetUILanguage(kUILanguageEnglish);
    }

    // The template is picked by UI language in the dialog's constructor, so SetUILanguage must be
    // called before this. An earlier window is destroyed by the assignment, and the new one reads
    // the store afresh.
    Dialog& open() {
        window = std::make_unique<Dialog>();
        EXPECT_TRUE(window->Create());
        window->show();
        return *window;
    }
    // Gives null when the control is of another class than T, so the callers must name the class
    // the template really uses.
    template <class T = QWidget> T* item(int id) {
        return qobject_cast<T*>(window->GetDlgItem(id));
    }
    // Replaces the whole text the way typing over a selection does; an empty text just clears the
    // field.
    void type(int id, const QString& text) {
        QLineEdit* field = item<QLineEdit>(id);
        field->selectAll();
        field->insert(text);
    }
    // Clicks the box when it is not as wanted.
    void tick(int id, bool on) {
        if (item<QCheckBox>(id)->isChecked() != on)
            item<QCheckBox>(id)->click();
    }
    // Finds the item by its mode and not by its position or its wording, so it works in each
    // language. A mode that is not in the list would give index -1, which readControls treats as
    // no choice.
    void chooseForm(LONG mode) {
        QComboBox* forms = item<QComboBox>(Dialog::IDC_INITIAL_FORM);
        forms->setCurrentIndex(forms->findData(QVariant::fromValue(int(mode))));
    }
    // OK, then until the window has closed or says what is wrong.
    void pressOK() {
        // Without a look-up, the click has already closed the window or shown the mistake when it
        // returns, and OK is enabled. With one, OK stays disabled until the finished handler runs,
        // so the wait covers both paths.
        item<QPushButton>(IDOK)->click();
        EXPECT_TRUE(RunEventsUntil(
            [this] { return !window->isVisible() || item<QPushButton>(IDOK)->isEnabled(); }));
    }
    // The pictures are for people to look at; the test checks only that the file could be written.
    void savePicture(const std::string& name) {
        window->adjustSize();
        EXPECT_TRUE(window->grab().save(QString::fromStdString(SCREENSHOT_DIR "/" + name)));
    }

    std::unique_ptr<Dialog> window;
};

// Checks the parsers apart from the window: what is accepted, the exact text that is stored, and
// which piece of a list is named as the bad one.
TEST(OptionsInput, PortsAndHostListsReadAsTheProxyTakesThem) {
    struct PortCase {
        const char* typed;
        std::optional<LONG> port;
    };
    // Covers both ends of the range and the values just outside, a number too large for 32 bits,
    // and texts a lenient number parser might let through: a sign, a letter among the digits, and
    // full-width digits. Blanks around the number are allowed.
    for (const PortCase& c :
         {PortCase{"8080", 8080}, PortCase{" 3128 ", 3128}, PortCase{"1", 1},
          PortCase{"65535", 65535}, PortCase{"0", std::nullopt}, PortCase{"65536", std::nullopt},
          PortCase{"99999999999", std::nullopt}, PortCase{"", std::nullopt},
          PortCase{"+80", std::nullopt}, PortCase{"8o80", std::nullopt},
          PortCase{"８０", std::nullopt}})
        EXPECT_EQ(ParsePort(QString::fromUtf8(c.typed)), c.port) << c.typed;

    struct ListCase {
        const char* name;
        const char* typed;
        std::optional<std::string> stored;
        const char* bad;
    };
    // Semicolons, commas, blanks and line breaks all separate names, and the stored form joins
    // them with "; ". A name in other letters is stored in its ASCII form. A full-width blank does
    // not separate, so the whole text around it is reported as one bad name.
    const ListCase lists[] = {
        {"empty", "  ", "", ""},
        {"separators", "a.com;b.org, *.c.net\n.d.jp", "a.com; b.org; *.c.net; .d.jp", ""},
        {"addresses", "127.0.0.1 10.*", "127.0.0.1; 10.*", ""},
        {"name in other letters", "例え.jp", "xn--r8jz45g.jp", ""},
        {"a URL", "a.com http://b.org/", std::nullopt, "http://b.org/"},
        {"a port", "a.com:8080", std::nullopt, "a.com:8080"},
        {"full-width blank", "a.com　b.org", std::nullopt, "a.com　b.org"},
    };
    for (const ListCase& c : lists) {
        // Fresh for each case, so that a list that parses must leave it empty and one that fails
        // must fill it.
        QString bad;
        EXPECT_EQ(ParseHostList(QString::fromUtf8(c.typed), bad), c.stored) << c.name;
        EXPECT_EQ(bad, QString::fromUtf8(c.bad)) << c.name;
    }
    // With false as the second argument a pattern is refused, since the upstream proxy has to be
    // one host that can be looked up.
    EXPECT_EQ(ParseHostName("*.a.com", false), std::nullopt) << "no pattern for the upstream";
    EXPECT_EQ(ParseHostName(" proxy.local ", false), "proxy.local");
}

// The numbers and boxes must be the same in the three languages; only the wording differs.
// Cancelling each window also shows that merely opening it leaves the store alone.
TEST_F(OptionsWindow, ShowsTheDefaultsInTheUILanguage) {
    struct Case {
        LONG language;
        const char* name;
        const char* caption;
        const char* ok;
        const char* cancel;
        const char* firstForm;
    };
    const Case cases[] = {
        {kUILanguageEnglish, "english", "Varnel Web Translator Options", "OK", "Cancel",
         "Untranslated"},
        {kUILanguageJapanese, "japanese", "Varnel ウェブ翻訳 オプション", "OK", "キャンセル",
         "原文のまま"},
        {kUILanguageSpanish, "spanish", "Opciones de Varnel Web Translator", "Aceptar", "Cancelar",
         "Sin traducir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUILanguage(c.language);
        // A window keeps the language it was built in, so each case needs a new one.
        open();
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(item<QPushButton>(IDOK)->text(), QString::fromUtf8(c.ok));
        EXPECT_EQ(item<QPushButton>(IDCANCEL)->text(), QString::fromUtf8(c.cancel));
        EXPECT_EQ(item<QComboBox>(Dialog::IDC_INITIAL_FORM)->currentText(),
                  QString::fromUtf8(c.firstForm));
        EXPECT_EQ(item<QLineEdit>(Dialog::IDC_PORT)->text(), "8080");
        EXPECT_EQ(item<QLineEdit>(Dialog::IDC_UPSTREAM_PORT)->text(), "80");
        EXPECT_TRUE(item<QCheckBox>(Dialog::IDC_TASKBAR_ICON)->isChecked());
        EXPECT_FALSE(item<QCheckBox>(Dialog::IDC_PROXY_ENABLED)->isChecked());
        EXPECT_FALSE(item<QCheckBox>(Dialog::IDC_THROUGH_UPSTREAM)->isChecked());
        savePicture(std::string("webproxy-options-") + c.name + ".png");
        item<QPushButton>(IDCANCEL)->click();
        EXPECT_FALSE(window->isVisible());
    }
    EXPECT_EQ(ReadProxyPrefValues(), ProxyPrefValues()) << "opening and cancelling writes nothing";
}

// Starts from a store filled by hand and edits a single field, then checks that the others come
// through OK untouched, including one the window itself would never write.
TEST_F(OptionsWindow, ShowsWhatIsStoredAndRewritesOnlyWhatChanged) {
    HTTPProxyMainPrefFile prefs;
    prefs.SetLong("ProxyBasedTranslationPort", 9000);
    prefs.SetLong("GoThroughOuterProxy", 1);
    prefs.SetString("OuterProxyName", "proxy.test");
    prefs.SetLong("OuterProxyPort", 3128);
    prefs.SetString("OuterProxyExclude", "intranet.test");
    prefs.SetString("WebTranslatorProxyExclude", "a.com b.org");
    prefs.SetLong("InitialPagrEzurelation", kBothLanguagesMode);
    // Values no version of this window writes: shown as what they do.
    prefs.SetLong("ProxyEnabled", 7);
    prefs.SetLong("ProxyPrefs_TaskBarIcon", 0);
    open();
    EXPECT_EQ(item<QLineEdit>(Dialog::IDC_PORT)->text(), "9000");
    EXPECT_TRUE(item<QCheckBox>(Dialog::IDC_PROXY_ENABLED)->isChecked());
    EXPECT_FALSE(item<QCheckBox>(Dialog::IDC_TASKBAR_ICON)->isChecked());
    EXPECT_EQ(item<QComboBox>(Dialog::IDC_INITIAL_FORM)->currentText(), "Both languages");
    EXPECT_EQ(item<QLineEdit>(Dialog::IDC_NEVER_TRANSLATE)->text(), "a.com b.org");
    EXPECT_TRUE(item<QCheckBox>(Dialog::IDC_THROUGH_UPSTREAM)->isChecked());
    EXPECT_EQ(item<QLineEdit>(Dialog::IDC_UPSTREAM_HOST)->text(), "proxy.test");
    EXPECT_EQ(item<QLineEdit>(Dialog::IDC_UPSTREAM_PORT)->text(), "3128");
    EXPECT_EQ(item<QLineEdit>(Dialog::IDC_DIRECT_HOSTS)->text(), "intranet.test");

    // An upstream proxy that does not resolve now is not looked up again
    // while it stays as it was.
    type(Dialog::IDC_NEVER_TRANSLATE, "c.net");
    // proxy.test does not need to resolve: its name, both ports and the upstream box are as
    // loaded, so OnOK goes straight to save.
    pressOK();
    ASSERT_FALSE(window->isVisible()) << window->Message().toStdString();
    const ProxyPrefValues stored = ReadProxyPrefValues();
    EXPECT_EQ(stored.webTranslatorProxyExclude, "c.net");
    // The box was shown ticked for 7 and still is, so the number is kept and not turned into 1.
    EXPECT_EQ(stored.proxyEnabled, 7);
    EXPECT_EQ(stored.outerProxyName, "proxy.test");
    EXPECT_EQ(stored.initialPageTranslation, kBothLanguagesMode);
}

// Each case makes one mistake in a window that otherwise holds the defaults, and expects the
// message in the window's language, the focus on the field at fault and an unchanged store.
TEST_F(OptionsWindow, TurnsBackMistakesOnTheFieldAtFault) {
    struct Case {
        const char* name;
        std::function<void(OptionsWindow&)> enter;
        const char* message;
        int field;
        LONG language = kUILanguageEnglish;
    };
    // The texts are captured by copy because the returned function runs later, when these
    // parameters no longer exist; the string literals they point to last for the whole program.
    auto upstream = [](const char* host, const char* port) {
        return [host, port](OptionsWindow& t) {
            t.tick(Dialog::IDC_THROUGH_UPSTREAM, true);
            t.type(Dialog::IDC_UPSTREAM_HOST, QString::fromUtf8(host));
            t.type(Dialog::IDC_UPSTREAM_PORT, QString::fromUtf8(port));
        };
    };
    auto typed = [](int id, const char* text) {
        return [id, text](OptionsWindow& t) { t.type(id, QString::fromUtf8(text)); };
    };
    // The empty upstream host is caught by the check after the edit block, because the field was
    // empty before too. "localhost" with port 8080 is the translator itself, as its own port has
    // the default 8080. The last case must stay last and in English: the steps after the loop go
    // on in its window.
    const Case cases[] = {
        {"port 0", typed(Dialog::IDC_PORT, "0"), "A port is a number from 1 to 65535.",
         Dialog::IDC_PORT},
        {"port above the range", typed(Dialog::IDC_PORT, "65536"),
         "A port is a number from 1 to 65535.", Dialog::IDC_PORT},
        {"port in Japanese", typed(Dialog::IDC_PORT, "abc"),
         "ポート番号には 1 から 65535 までの数を指定してください。", Dialog::IDC_PORT,
         kUILanguageJapanese},
        {"a URL among the hosts never translated",
         typed(Dialog::IDC_NEVER_TRANSLATE, "a.com http://b.org/"),
         "\"http://b.org/\" is not a host name.", Dialog::IDC_NEVER_TRANSLATE},
        {"no upstream host", upstream("", "3128"), "Enter the host of the upstream proxy.",
         Dialog::IDC_UPSTREAM_HOST},
        {"an upstream URL", upstream("http://proxy.test:3128/", "3128"),
         "\"http://proxy.test:3128/\" is not a host name.", Dialog::IDC_UPSTREAM_HOST},
        {"an upstream port out of range", upstream("127.0.0.1", "0"),
         "A port is a number from 1 to 65535.", Dialog::IDC_UPSTREAM_PORT},
        {"an upstream host that does not resolve", upstream("no-such-host.invalid", "3128"),
         "The host \"no-such-host.invalid\" could not be found.", Dialog::IDC_UPSTREAM_HOST},
        {"in Spanish", upstream("no-such-host.invalid", "3128"),
         "No se encontró el host «no-such-host.invalid».", Dialog::IDC_UPSTREAM_HOST,
         kUILanguageSpanish},
        {"the web translator itself", upstream("localhost", "8080"),
         "The upstream proxy cannot be the web translator itself (127.0.0.1, port 8080).",
         Dialog::IDC_UPSTREAM_PORT},
        {"a host fetched directly that is none", typed(Dialog::IDC_DIRECT_HOSTS, "a.com <b>"),
         "\"<b>\" is not a host name.", Dialog::IDC_DIRECT_HOSTS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUILanguage(c.language);
        open();
        c.enter(*this);
        pressOK();
        EXPECT_TRUE(window->isVisible()) << "the window stays open";
        EXPECT_EQ(window->Message(), QString::fromUtf8(c.message));
        // The message alone would not show where the mistake is, so the focus is checked against
        // the very widget.
        EXPECT_EQ(window->focusWidget(), item(c.field));
        EXPECT_EQ(ReadProxyPrefValues(), ProxyPrefValues()) << "nothing is written";
    }
    // Once mended, the same window saves.
    type(Dialog::IDC_DIRECT_HOSTS, "a.com b.org");
    // Only the direct hosts were wrong in the window left open by the last case, so mending that
    // field is enough for OK to write.
    pressOK();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ReadProxyPrefValues().outerProxyExclude, "a.com; b.org");
}

// The upstream settings here are good ones, so OK would save them if Cancel did not come in
// between.
TEST_F(OptionsWindow, CancelDuringTheLookUpSavesNothing) {
    open();
    tick(Dialog::IDC_THROUGH_UPSTREAM, true);
    type(Dialog::IDC_UPSTREAM_HOST, "localhost");
    type(Dialog::IDC_UPSTREAM_PORT, "3128");
    // Clicked directly, because pressOK would wait until the look-up had ended.
    item<QPushButton>(IDOK)->click();
    // No events are processed between the click and these checks, so the finished handler cannot
    // have run yet, however quickly the name resolves.
    EXPECT_EQ(window->Message(), "Looking up localhost…");
    EXPECT_FALSE(item(IDOK)->isEnabled()) << "one look-up at a time";
    item<QPushButton>(IDCANCEL)->click();
    EXPECT_FALSE(window->isVisible());
    // First the look-up really ends on its thread, then the events it may have queued are handled.
    // Without both steps a late save could slip past the check below.
    QThreadPool::globalInstance()->waitForDone();
    RunEventsFor(0);
    EXPECT_EQ(ReadProxyPrefValues(), ProxyPrefValues());
}

// Keeps one proxy running through all the cases and sends it the same request before and after OK.
// The answer has to change in the way the option says, without a restart.
TEST_F(OptionsWindow, WhatItSavesTheRunningProxyDoesWithTheNextRequest) {
    const std::string html = "<html><body><p>A good dog.</p></body></html>";
    TestOrigin site(TestOrigin::Page(html));
    // Pages of other types pass through every form as they came.
    const std::string css = "p { color: blue }";
    TestOrigin styles(TestOrigin::Page(css, "text/css"));
    const std::string stylesPort = std::to_string(styles.port());
    TestOrigin upstream(TestOrigin::Page("through", "text/css"));
    // Port 0 lets the system pick a free port, so the test does not depend on 8080 being unused.
    ProxyServer proxy(0);
    const std::string sitePort = std::to_string(site.port());
    auto ask = [&](const std::string& url) { return AskProxy(proxy.Port(), ProxyGet(url)); };
    // Taken anew for each case, since the upstream server goes on counting over all of them.
    size_t upstreamBefore = 0;

    struct Case {
        const char* name;
        std::function<void(OptionsWindow&)> enter;
        std::string url;
        // What the answer and the two servers show, before and after OK.
        std::function<void(const ProxyAnswer&, bool saved)> check;
    };
    // The host list is captured by copy, as the parameter is gone when the function runs; the
    // server is captured by reference and outlives the cases.
    auto useUpstream = [&](const char* direct) {
        return [&, direct](OptionsWindow& t) {
            t.tick(Dialog::IDC_THROUGH_UPSTREAM, true);
            t.type(Dialog::IDC_UPSTREAM_HOST, "127.0.0.1");
            t.type(Dialog::IDC_UPSTREAM_PORT, QString::number(upstream.port()));
            t.type(Dialog::IDC_DIRECT_HOSTS, direct);
        };
    };
    const Case cases[] = {
        {"an upstream proxy", useUpstream("intranet.test"),
         "http://127.0.0.1:" + stylesPort + "/a.css",
         [&](const ProxyAnswer& answer, bool saved) {
             // The two servers give different bodies for the same address, so the body tells which
             // of them answered.
             EXPECT_EQ(answer.body, saved ? "through" : css);
             if (saved) {
                 // A proxy is sent the full address in the request line, where an origin server
                 // would get only the path.
                 EXPECT_EQ(upstream.requests().back().requestLine,
                           "GET http://127.0.0.1:" + stylesPort + "/a.css HTTP/1.0");
             }
         }},
        {"a host fetched directly", useUpstream("intranet.test localhost"),
         "http://localhost:" + stylesPort + "/a.css",
         [&](const ProxyAnswer& answer, bool) {
             EXPECT_EQ(answer.body, css);
             // The body alone shows that the page came from its own server; the count shows that
             // the upstream proxy was not asked at all, before or after saving.
             EXPECT_EQ(upstream.requestCount(), upstreamBefore);
         }},
        {"a host never translated",
         [](OptionsWindow& t) { t.type(Dialog::IDC_NEVER_TRANSLATE, "*.0.0.1"); },
         "http://TranslatePage|127.0.0.1:" + sitePort + "/page.html",
         [&](const ProxyAnswer& answer, bool saved) {
             EXPECT_EQ(answer.body == html, saved) << answer.body;
         }},
        {"the form of pages opened first", [](OptionsWindow& t) { t.chooseForm(kTranslatedMode); },
         "http://127.0.0.1:" + sitePort + "/page.html",
         [&](const ProxyAnswer& answer, bool saved) {
             // Before saving, the page itself is served. Afterwards the first request is
             // redirected to the address of its translated form, compared without regard to case.
             EXPECT_EQ(answer.status, saved ? 302 : 200);
             if (saved) {
                 EXPECT_NE(QString::fromStdString(answer.headers.at("location"))
                               .indexOf("translatepage", 0, Qt::CaseInsensitive),
                           -1);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the defaults back, so that an option saved by the case before cannot decide this
        // one.
        SetUp();
        upstreamBefore = upstream.requestCount();
        // This first answer proves that the expected behaviour comes from the save and was not
        // there already.
        c.check(ask(c.url), false);
        open();
        c.enter(*this);
        pressOK();
        ASSERT_FALSE(window->isVisible()) << window->Message().toStdString();
        c.check(ask(c.url), true);
    }
}

// Repeats two of the options with a real browser, whose requests and page handling differ from the
// plain requests of the test above.
TEST_F(OptionsWindow, ABrowsersNextPageFollowsWhatWasSaved) {
    TestOrigin site(TestOrigin::Page("<html><body><p>A good dog.</p></body></html>"));
    TestOrigin upstream(
        TestOrigin::Page("<html><body><p>Through the upstream proxy.</p></body></html>"));
    ProxyServer proxy(0);
    const HeadlessChromium browser(proxy.Port());
    const std::string host = "127.0.0.1:" + std::to_string(site.port());

    open();
    type(Dialog::IDC_NEVER_TRANSLATE, "127.0.0.1");
    pressOK();
    ASSERT_FALSE(window->isVisible()) << window->Message().toStdString();
    // The translated form of a page never translated is the page as it came.
    const std::string translated = "http://" + LocalhostNameOf("TranslatePage|" + host) + ":" +
                                   std::to_string(proxy.Port()) + "/page.html";
    // The paragraph must come through as it was written, and a script element would mean that the
    // proxy had still worked on the page.
    std::string dom = browser.DumpDom(translated);
    EXPECT_NE(dom.find("<p>A good dog.</p>"), std::string::npos) << dom;
    EXPECT_EQ(dom.find("<script"), std::string::npos) << "nothing is written into it";

    open();
    tick(Dialog::IDC_THROUGH_UPSTREAM, true);
    type(Dialog::IDC_UPSTREAM_HOST, "127.0.0.1");
    type(Dialog::IDC_UPSTREAM_PORT, QString::number(upstream.port()));
    pressOK();
    ASSERT_FALSE(window->isVisible()) << window->Message().toStdString();
    dom = browser.DumpDom("http://" + host + "/page.html");
    EXPECT_NE(dom.find("Through the upstream proxy."), std::string::npos) << dom;
    // Among the browser's own requests of the moment.
    const std::vector<OriginRequest> sent = upstream.requests();
    // The browser may send requests of its own through the same proxy, so the page's request can
    // stand anywhere in the list and not just at its end.
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [&](const OriginRequest& request) {
        return request.requestLine == "GET http://" + host + "/page.html HTTP/1.0";
    }));
}

// Saves a port in the window and then starts the web translator, which has to take it from the
// store.
TEST_F(OptionsWindow, ThePortIsWhereTheWebTranslatorListensFromItsNextStart) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // A port no program holds at the moment.
    int port = 0;
    {
        // The system picks a free port, and leaving this scope releases it again for the web
        // translator.
        ProxyServer probe(0);
        port = probe.Port();
    }
    open();
    type(Dialog::IDC_PORT, QString::number(port));
    pressOK();
    ASSERT_FALSE(window->isVisible()) << window->Message().toStdString();
    {
        // The inner scope destroys the application object before COM is shut down for this thread.
        HTTPProxyTranslationApp app;
        ASSERT_EQ(app.put_Running(TRUE), S_OK);
        LONG listening = 0;
        app.get_ServerPort(&listening);
        // Another program may take the port between the probe and this start, so a port a little
        // further on, within the server's search range, is accepted too.
        EXPECT_GE(listening, port);
        EXPECT_LT(listening, port + ProxyServer::kPortSearch);
        app.put_Running(FALSE);
    }
    CoUninitialize();
}

} // namespace
