// The page commands in the user's browser: Chromium with our extension
// starts the browser host, which loads the toolbar; the toolbar's page
// command and the context menu's entries send the page, with its frame,
// through the running web translator in their forms.

#include "browser/toolbar/chromiumaddintest.h"
#include "browser/toolbar/toolbartesting.h"
#include "framework/storeconnection.h"
#include "platform/browser/chromiumsession.h"
#include "platform/browser/host/hosttesting.h"
#include "platform/com/apartment.h"
#include "platform/com/combstr.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/tempdir.h"
#include "webproxy/server/testorigin.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <filesystem>

namespace {

std::string page(const OriginRequest& request) {
    if (request.requestLine.find("/frame.html") != std::string::npos)
        return "<html><head><meta charset='utf-8'></head><body><p>The frame has a house.</p>"
               "</body></html>";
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
};

TEST_F(PageCommandsInChromium, TheToolbarAndTheContextMenuTranslateThePageInTheirForms) {
    ASSERT_NO_FATAL_FAILURE(startChromium(EXTENSION_DIR));

    const QString address = QString("http://127.0.0.1:%1/index.html").arg(origin_.port());
    const QString pageSession = chromium_->OpenPage(address, true);
    ASSERT_TRUE(chromium_->WaitFor(pageSession, "document.readyState == 'complete'").toBool());
    const QJsonObject shown = TabShowing(*chromium_, worker_, address);
    ASSERT_TRUE(shown.contains("id")) << "the extension never saw the page's tab";
    const qint64 tab = shown["id"].toInteger();
    const qint64 window = shown["windowId"].toInteger();
    ComPtr<IIEInfoServer> store = ConnectInfoStore();
    ASSERT_TRUE(store);
    ASSERT_EQ(store->put_CurrentEnginePair(cookieOf(window), ComBstr(u"English to Japanese").get()),
              S_OK);

    // A page cannot reach the extension, the host or its command objects.
    EXPECT_EQ(chromium_->Evaluate(pageSession, "typeof ActiveXObject + ' ' + "
                                               "typeof (window.chrome && chrome.runtime && "
                                               "chrome.runtime.sendMessage)"),
              "undefined undefined");

    // The toolbar's page translation button: the translated page, its frame
    // too, its link kept in the form.
    // The menu in a window of its own: the page's tab stays the active one.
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
    qint64 both = 0;
    for (const QJsonValue& item : items)
        if (item["title"].toString().endsWith("ページ翻訳（上下対訳）"))
            both = item["id"].toInteger();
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
}

} // namespace
