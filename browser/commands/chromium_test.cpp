// The page commands in the user's browser: Chromium with our extension
// starts the browser host, which loads the toolbar; the toolbar's page
// command and the context menu's entries send the page, with its frame,
// through the running web translator in their forms.

#include "browser/commands/pagecacheurls.h"
#include "browser/commands/webtranslatorlink.h"
#include "browser/toolbar/chromiumaddintest.h"
#include "browser/toolbar/toolbartesting.h"
#include "framework/commonpreffiles.h"
#include "framework/storeconnection.h"
#include "platform/browser/chromiumsession.h"
#include "platform/browser/host/hosttesting.h"
#include "platform/com/apartment.h"
#include "platform/com/classobjects.h"
#include "platform/com/combstr.h"
#include "platform/com/dbustransport.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/tempdir.h"
#include "webproxy/server/proxyinterfaces.h"
#include "webproxy/server/testorigin.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QRegularExpression>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A page of `megabytes` MB: paragraphs of English and a last one.
std::string largePage(int megabytes) {
    const std::string paragraph = "<p>I have a good book and the house is big.</p>\n";
    std::string html = "<html><head><meta charset='utf-8'><title>Large</title></head><body>";
    while (html.size() < size_t(megabytes) * 1024 * 1024)
        html += paragraph;
    return html + "<p id='last'>I have a good book.</p></body></html>";
}

std::string page(const OriginRequest& request) {
    const std::string& line = request.requestLine;
    if (line.find("/frame.html") != std::string::npos)
        return "<html><head><meta charset='utf-8'></head><body><p>The frame has a house.</p>"
               "</body></html>";
    if (line.find("/other.html") != std::string::npos)
        return "<html><head><meta charset='utf-8'><title>Other</title></head><body>"
               "<p>The other page.</p></body></html>";
    if (line.find("/large1.html") != std::string::npos)
        return largePage(1);
    if (line.find("/large20.html") != std::string::npos)
        return largePage(20);
    return "<html><head><meta charset='utf-8'><title>Origin</title></head><body>"
           "<p id='p'>I have a good book.</p><p><a id='link' href='other.html'>other</a></p>"
           "<iframe name='side' src='frame.html'></iframe></body></html>";
}

class PageCommandsInChromium : public ChromiumAddinTest {
protected:
    PageCommandsInChromium()
        : ChromiumAddinTest("commands-config", {QNSTATEKEEPER, QNBROWSERHOST, QNPAGEPROXY},
                            {QNBROWSERSTRIP, QNPAGECOMMANDS}) {}

    LONG cookieOf(qint64 window) { return WindowCookieInChromium(*chromium_, worker_, window); }

    // The page at the address, in a window of its own, with the window's
    // pair set (unless it is empty); its tab and window.
    struct Shown {
        QString session;
        qint64 tab = 0;
        qint64 window = 0;
    };
    Shown showPage(const QString& address, std::u16string_view pair = u"English to Japanese",
                   int loadMs = 60000) {
        Shown shown;
        shown.session = chromium_->OpenPage(address, true);
        // The page's own document, not the blank one the tab opens with.
        EXPECT_TRUE(chromium_
                        ->WaitFor(shown.session,
                                  QString("location.href == '%1' && "
                                          "document.readyState == 'complete'")
                                      .arg(address),
                                  loadMs)
                        .toBool());
        const QJsonObject tab = TabShowing(*chromium_, worker_, address);
        EXPECT_TRUE(tab.contains("id")) << "the extension never saw the page's tab";
        shown.tab = tab["id"].toInteger();
        shown.window = tab["windowId"].toInteger();
        if (!store_)
            store_ = ConnectInfoStore();
        EXPECT_TRUE(store_);
        if (store_ && !pair.empty()) {
            EXPECT_EQ(store_->put_CurrentEnginePair(cookieOf(shown.window), ComBstr(pair).get()),
                      S_OK);
        }
        return shown;
    }

    // Presses the toolbar's page translation button of the window.
    void pressPageTranslation(qint64 window) {
        const QString menu = chromium_->OpenPage(
            QString("chrome-extension://diiiigkakfhilcmaadgfijjkcfcmlilp/toolbar.html?window=%1")
                .arg(window),
            true);
        ASSERT_TRUE(chromium_
                        ->WaitFor(menu,
                                  "Array.from(document.querySelectorAll('.button:not(.disabled)'),"
                                  " b => b.title).includes('ページ翻訳')")
                        .toBool());
        chromium_->Evaluate(menu, "Array.from(document.querySelectorAll('.button')).find(b => "
                                  "b.title == 'ページ翻訳').querySelector('.face').click(), 1");
    }

    // Chooses the context menu's entry of that title on the tab's page.
    void chooseContextItem(qint64 tab, const QString& title) {
        const QJsonArray items = chromium_
                                     ->WaitFor(worker_, "quorinTest.contextItems().length == 3 && "
                                                        "quorinTest.contextItems()")
                                     .toArray();
        qint64 chosen = 0;
        for (const QJsonValue& item : items)
            if (item["title"].toString() == title)
                chosen = item["id"].toInteger();
        ASSERT_GT(chosen, 0) << title.toStdString();
        chromium_->Evaluate(
            worker_, QString("quorinTest.chooseContextItem(%1, 0, %2)").arg(tab).arg(chosen));
    }

    // Closes the browser; whether the web translator, started for it, then ends.
    bool webTranslatorEndsWithTheBrowser() {
        chromium_.reset();
        return WaitServingCalls(
            [] { return DBusTransport::NameOwner(ClassBusName(CLSID_WebTranslatorApp)).isEmpty(); },
            60000);
    }

    // The text of the next message the page shows, once it is closed.
    QString nextPageMessage(const QString& session) {
        const QJsonObject dialog =
            chromium_->WaitForEvent("Page.javascriptDialogOpening", session, 60000);
        chromium_->Call("Page.handleJavaScriptDialog", {{"accept", true}}, session);
        return dialog["message"].toString();
    }

    // [host, text, the link's address] of each of the tab's frames once the
    // page is at the web translator, both frames have completed and the
    // expression `done` (of `frames`) holds: looked at when the tab's frames
    // finish loading. When that has not come within the deadline (a loaded
    // machine may take a minute to translate them), what the tab shows then.
    struct Frames {
        bool done = false;
        QJsonValue frames;
        QString shown;
    };
    Frames framesWhen(qint64 tab, const QString& done) {
        constexpr int kDeadlineMs = 120000;
        const QString frames =
            QString("chrome.scripting.executeScript({target: {tabId: %1, allFrames: true}, "
                    "func: () => [location.host, document.readyState, document.body.innerText, "
                    "(document.getElementById('link') || {}).href || '']})"
                    ".then(r => r.map(f => f.result))")
                .arg(tab);
        QString error;
        const QJsonObject result =
            chromium_
                ->Evaluate(
                    worker_,
                    QString(
                        "new Promise((resolve) => {"
                        " let timer;"
                        " const look = (d) => { if (d && d.tabId !== %1) return;"
                        "  chrome.tabs.get(%1).then(t => t.url.includes('.localhost:') && %2)"
                        "  .then(all => all && all.length == 2 &&"
                        "   all.every(f => f && f[1] == 'complete') &&"
                        "   all.map(f => [f[0], f[2], f[3]]))"
                        "  .then(frames => { if (frames && (%3)) finish({done: true, frames}); })"
                        "  .catch(() => null); };"
                        " const finish = (value) => { clearTimeout(timer);"
                        "  chrome.webNavigation.onCompleted.removeListener(look);"
                        "  resolve(value); };"
                        " timer = setTimeout(() => chrome.tabs.get(%1).then(t => t.url)"
                        "  .then(url => %2.then(all => JSON.stringify({url, frames: all})))"
                        "  .catch(e => String(e)).then(shown => finish({shown})), %4);"
                        " chrome.webNavigation.onCompleted.addListener(look);"
                        " look(); })")
                        .arg(tab)
                        .arg(frames)
                        .arg(done)
                        .arg(kDeadlineMs),
                    &error, kDeadlineMs + 30000)
                .toObject();
        return {result["done"].toBool(), result["frames"],
                error.isEmpty() ? result["shown"].toString() : error};
    }

    ScopedStandInServer engine_;
    TestOrigin origin_{[](const OriginRequest& request, SOCKET client) {
        SendText(client, TestOrigin::Response(200, "text/html; charset=utf-8", page(request)));
    }};
    ComPtr<IIEInfoServer> store_;

    void TearDown() override {
        store_ = nullptr;
        ChromiumAddinTest::TearDown();
    }
};

TEST_F(PageCommandsInChromium, TheToolbarAndTheContextMenuTranslateThePageInTheirForms) {
    ASSERT_NO_FATAL_FAILURE(startChromium(EXTENSION_DIR));

    const QString address = QString("http://127.0.0.1:%1/index.html").arg(origin_.port());
    const Shown shown = showPage(address);
    const QString pageSession = shown.session;
    const qint64 tab = shown.tab;

    // A page cannot reach the extension, the host or its command objects.
    EXPECT_EQ(chromium_->Evaluate(pageSession, "typeof ActiveXObject + ' ' + "
                                               "typeof (window.chrome && chrome.runtime && "
                                               "chrome.runtime.sendMessage)"),
              "undefined undefined");

    // The toolbar's page translation button (its menu in a window of its
    // own: the page's tab stays the active one): the translated page, its
    // frame too, its link kept in the form.
    ASSERT_NO_FATAL_FAILURE(pressPageTranslation(shown.window));
    // Translated only: neither the page nor its frame keeps its English.
    const Frames translated = framesWhen(
        tab, "frames.every(f => !/good book|house/.test(f[1]) && /[\\u3040-\\u30ff]/.test(f[1]))");
    ASSERT_TRUE(translated.done) << "the page was not translated: "
                                 << translated.shown.toStdString();
    const QJsonArray frames = translated.frames.toArray();
    EXPECT_NE(frames[0][0], frames[1][0]) << "the frame is a page of its own at the web translator";
    // The link leads to the site's page in the same form, at the web translator.
    const QString link = frames[0][2].toString();
    EXPECT_TRUE(
        link.contains("--translatepa") &&
        link.contains(".localhost:" + frames[0][0].toString().section(':', -1) + "/other.html"))
        << "the link stays in the form: " << link.toStdString();
    chromium_->Screenshot(pageSession, BUILD_DIR "/browser_page_translated.png", 640, 360);

    // The context menu's entries: both languages, on the page shown.
    const QJsonArray items = chromium_
                                 ->WaitFor(worker_, "quorinTest.contextItems().length == 3 && "
                                                    "quorinTest.contextItems()")
                                 .toArray();
    ASSERT_EQ(items.size(), 3);
    // In the submenu that bears the extension's name, without that name.
    QStringList titles;
    qint64 both = 0;
    for (const QJsonValue& item : items) {
        titles << item["title"].toString();
        if (item["title"].toString() == "ページ翻訳（上下対訳）")
            both = item["id"].toInteger();
    }
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"ページ翻訳（ヘッダ・リンクタグのみ）", "ページ翻訳（上下対訳）",
                                   "ページ翻訳（訳文のみ）"}));
    ASSERT_GT(both, 0);
    chromium_->Evaluate(worker_,
                        QString("quorinTest.chooseContextItem(%1, 0, %2)").arg(tab).arg(both));
    // Both languages: the English and its translation, in the page and in its frame.
    const Frames interlinear =
        framesWhen(tab, "/good book/.test(frames[0][1]) && /house/.test(frames[1][1]) && "
                        "frames.every(f => /[\\u3040-\\u30ff]/.test(f[1]))");
    ASSERT_TRUE(interlinear.done) << "the page was not shown in both languages: "
                                  << interlinear.shown.toStdString();
    chromium_->Screenshot(pageSession, BUILD_DIR "/browser_page_both_languages.png", 640, 360);

    // The web translator, started for the browser, ends with it.
    store_ = nullptr;
    EXPECT_TRUE(webTranslatorEndsWithTheBrowser());
}

TEST_F(PageCommandsInChromium, AnotherPageOpenedMeanwhileIsNotTakenBackToTheTranslation) {
    ASSERT_NO_FATAL_FAILURE(startChromium(EXTENSION_DIR));
    const QString address = QString("http://127.0.0.1:%1/index.html").arg(origin_.port());
    const Shown shown = showPage(address);
    const QString collecting = "quorinTest.requestsAsked('frame.elements')";
    const qint64 before = chromium_->Evaluate(worker_, collecting).toInteger();
    ASSERT_NO_FATAL_FAILURE(pressPageTranslation(shown.window));
    // Once the command reads the page, the user goes on to another one.
    ASSERT_TRUE(
        chromium_->WaitFor(worker_, QString("%1 > %2").arg(collecting).arg(before)).toBool());
    const QString other = QString("http://127.0.0.1:%1/other.html").arg(origin_.port());
    chromium_->Evaluate(
        worker_,
        QString("chrome.tabs.update(%1, {url: '%2'}).then(() => 1)").arg(shown.tab).arg(other));
    EXPECT_TRUE(logShows("page commands: the page of the command is gone"));
    EXPECT_EQ(chromium_
                  ->WaitFor(worker_, QString("chrome.tabs.get(%1).then(t => t.status == "
                                             "'complete' && t.url)")
                                         .arg(shown.tab))
                  .toString(),
              other)
        << "the tab stays on the page the user went to";
}

// Pages of many megabytes, which the browser takes long to lay out and the
// web translator long to serve translated.
class LargePageInChromium : public PageCommandsInChromium, public testing::WithParamInterface<int> {
protected:
    // The address at the web translator of the tab's page once it has loaded
    // there; empty when that has not come within the deadline.
    QString translatedPageLoaded(qint64 tab, int deadlineMs) {
        const QString loaded =
            QString("new Promise((resolve) => {"
                    " let timer;"
                    // The event's own address: the tab's state may lag behind it.
                    " const look = (d) => { if (d.tabId === %1 && d.frameId === 0 &&"
                    "  d.url.includes('.localhost:')) finish(d.url); };"
                    " const finish = (url) => { clearTimeout(timer);"
                    "  chrome.webNavigation.onCompleted.removeListener(look); resolve(url); };"
                    " timer = setTimeout(() => finish(''), %2);"
                    " chrome.webNavigation.onCompleted.addListener(look);"
                    " chrome.tabs.get(%1).then(t => t.status == 'complete' &&"
                    "  look({tabId: t.id, frameId: 0, url: t.url})); })")
                .arg(tab)
                .arg(deadlineMs);
        return chromium_->Evaluate(worker_, loaded, nullptr, deadlineMs + 30000).toString();
    }
};

TEST_P(LargePageInChromium, ReachesTheWebTranslatorWholeAndIsShownTranslatedToItsEnd) {
    const int megabytes = GetParam();
    // A loaded machine lays out and translates a 20 MB page for minutes.
    const int deadlineMs = 120000 + megabytes * 30000;
    ASSERT_NO_FATAL_FAILURE(startChromium(EXTENSION_DIR));
    const QString address =
        QString("http://127.0.0.1:%1/large%2.html").arg(origin_.port()).arg(megabytes);
    const Shown shown = showPage(address, u"English to Japanese", deadlineMs);
    ASSERT_NO_FATAL_FAILURE(pressPageTranslation(shown.window));
    const QString sent = translatedPageLoaded(shown.tab, deadlineMs);
    const QString tab = QString("chrome.tabs.get(%1)").arg(shown.tab);
    ASSERT_FALSE(sent.isEmpty())
        << "the tab shows "
        << chromium_->Evaluate(worker_, tab + ".then(t => t.url)").toString().toStdString();
    // Handed over whole: the web translator holds the page to its last paragraph.
    const std::optional<CachedPage> kept =
        FetchCachedPage(PageCacheIDOf(PageCacheRefOf(sent.toStdU16String())));
    ASSERT_TRUE(kept) << sent.toStdString();
    EXPECT_GE(kept->text.size(), size_t(megabytes) * 1024 * 1024);
    EXPECT_NE(kept->text.find(u"<p id=\"last\">I have a good book.</p>"), std::u16string::npos);
    // The page's text, which needs no layout of the whole page, ends translated.
    const QString last = chromium_
                             ->Evaluate(worker_,
                                        QString("chrome.scripting.executeScript({target: {tabId: "
                                                "%1}, func: () => (document.getElementById("
                                                "'last') || {}).textContent || ''})"
                                                ".then(r => r[0].result)")
                                            .arg(shown.tab),
                                        nullptr, deadlineMs)
                             .toString();
    EXPECT_TRUE(last.contains(QRegularExpression("[\\x{3040}-\\x{30ff}]")))
        << "the last paragraph is not shown translated: " << last.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Megabytes, LargePageInChromium, testing::Values(1, 20),
                         [](const testing::TestParamInfo<int>& size) {
                             return std::to_string(size.param) + "MB";
                         });

TEST_F(PageCommandsInChromium, AnUnusablePairIsToldOnThePage) {
    ASSERT_NO_FATAL_FAILURE(startChromium(EXTENSION_DIR));
    const QString address = QString("http://127.0.0.1:%1/other.html").arg(origin_.port());
    const Shown shown = showPage(address, u"French to German");
    chromium_->Call("Page.enable", {}, shown.session);
    const QJsonArray items = chromium_
                                 ->WaitFor(worker_, "quorinTest.contextItems().length == 3 && "
                                                    "quorinTest.contextItems()")
                                 .toArray();
    ASSERT_EQ(items.size(), 3);
    chromium_->Evaluate(worker_, QString("quorinTest.chooseContextItem(%1, 0, %2)")
                                     .arg(shown.tab)
                                     .arg(items[0]["id"].toInteger()));
    EXPECT_EQ(nextPageMessage(shown.session),
              "選択中の言語エンジンが無効な状態です。翻訳を中止します。");
    EXPECT_EQ(nextPageMessage(shown.session), "***このページを翻訳することはできません。");
    // The context menu started the web translator for the browser.
    store_ = nullptr;
    EXPECT_TRUE(webTranslatorEndsWithTheBrowser());
}

// A new user who has started no program that translates: no engine is
// registered. The web translator that the context menu starts registers
// it, and the page comes back translated from English, the suite's first
// pair, as the user's programs would translate it.
TEST_F(PageCommandsInChromium, WithoutAnEngineTheFirstPageIsTranslatedFromEnglish) {
    engine_.Unregister();
    // Nor has the user's browser kept a pair (once an earlier store has
    // written its own).
    ASSERT_TRUE(WaitServingCalls(
        [] { return DBusTransport::NameOwner(ClassBusName(CLSID_IEInfoServer)).isEmpty(); },
        30000));
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\IEAddin");
    ASSERT_NO_FATAL_FAILURE(startChromium(EXTENSION_DIR));
    const QString address = QString("http://127.0.0.1:%1/index.html").arg(origin_.port());
    const Shown shown = showPage(address, u"");
    ASSERT_NO_FATAL_FAILURE(chooseContextItem(shown.tab, "ページ翻訳（訳文のみ）"));
    const Frames translated = framesWhen(
        shown.tab,
        "frames.every(f => !/good book|house/.test(f[1]) && /[\\u3040-\\u30ff]/.test(f[1]))");
    EXPECT_TRUE(translated.done) << "the page was not translated from English: "
                                 << translated.shown.toStdString();
    ComBstr pair;
    EXPECT_EQ(store_->get_CurrentEnginePair(cookieOf(shown.window), pair.put()), S_OK);
    EXPECT_EQ(pair.str(), u"English to Japanese");
}

// No engine can be registered (its library is gone): the page says so,
// rather than that the window's pair is wrong.
TEST_F(PageCommandsInChromium, WhenNoEngineCanBeHadThePageSaysSo) {
    engine_.Unregister();
    {
        VrCommonPrefsFile prefs;
        prefs.SetLong("UseOSUserDefaultUILanguage", 0);
        prefs.SetString("CurrentUILanguage", "Japanese");
    }
    // What the browser starts inherits it: the host, then the web translator.
    setenv("QN_STANDIN_ENGINE_LIBRARY", (config_ / "gone.so").c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(startChromium(EXTENSION_DIR));
    unsetenv("QN_STANDIN_ENGINE_LIBRARY");
    const QString address = QString("http://127.0.0.1:%1/other.html").arg(origin_.port());
    const Shown shown = showPage(address, u"");
    chromium_->Call("Page.enable", {}, shown.session);
    ASSERT_NO_FATAL_FAILURE(chooseContextItem(shown.tab, "ページ翻訳（訳文のみ）"));
    EXPECT_EQ(nextPageMessage(shown.session),
              "レジストリに翻訳エンジンが見つかりません。必要なコンポーネントが見つからないか、"
              "または壊れています。翻訳ソフトウェアを再インストールしてください。");
    EXPECT_EQ(nextPageMessage(shown.session), "***このページを翻訳することはできません。");
    EXPECT_TRUE(logShows("page commands: no translation engine is registered"));
}

} // namespace
