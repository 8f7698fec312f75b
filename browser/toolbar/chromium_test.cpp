// The toolbar in the user's browser: Chromium with our extension starts
// the browser host, which loads the toolbar; the toolbar menu shows the
// registered add-in buttons and the engine picker's pairs; a pair chosen in
// one window stays that window's, also when the host is started again; the
// toolbar works again once the browser has restarted.

#include "browser/toolbar/chromiumaddintest.h"
#include "browser/toolbar/toolbargroups.h"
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
        return "<html><body><p>Text in a frame</p></body></html>";
    return "<html><head><meta charset='utf-8'><title>Origin</title></head><body>"
           "<p id='p'>Hello translation world</p><iframe src='frame.html'></iframe></body></html>";
}

class ToolbarInChromium : public ChromiumAddinTest {
protected:
    ToolbarInChromium()
        : ChromiumAddinTest("browser-config", {QNSTATEKEEPER, QNBROWSERHOST},
                            {QNBROWSERSTRIP, TEST_COMPONENTS}) {}
    void SetUp() override {
        ChromiumAddinTest::SetUp();
        WriteTestPageGroup();
    }
    void TearDown() override {
        store_ = nullptr;
        ChromiumAddinTest::TearDown();
    }

    // The toolbar menu of a window, opened as a page.
    QString openToolbar(qint64 window) {
        QString session = chromium_->OpenPage(
            QString("chrome-extension://diiiigkakfhilcmaadgfijjkcfcmlilp/toolbar.html?window=%1")
                .arg(window));
        return session;
    }

    LONG cookieOf(qint64 window) { return WindowCookieInChromium(*chromium_, worker_, window); }

    std::u16string pairOf(LONG cookie) {
        ComBstr pair;
        EXPECT_EQ(store_->get_CurrentEnginePair(cookie, pair.put()), S_OK);
        return pair.str();
    }

    // The picture of the engine picker, the first button of the window's
    // toolbar, once it is enabled and not `old`.
    QString pickerPicture(qint64 window, const QString& old = {}) {
        return chromium_
            ->WaitFor(
                worker_,
                QString("((quorinTest.toolbarOf(%1) || [])[0] || {enabled: false})").arg(window) +
                    QString(".enabled && quorinTest.toolbarOf(%1)[0].image != '%2' &&"
                            " quorinTest.toolbarOf(%1)[0].image")
                        .arg(window)
                        .arg(old))
            .toString();
    }

    // Presses the page translation button in the window's toolbar menu:
    // its component runs.
    void pressPageButton(qint64 window) {
        const DWORD execs = ComponentNumber(u"QnToolbarTest.Command1", u"Execs").value_or(0);
        const QString menu = openToolbar(window);
        ASSERT_TRUE(chromium_
                        ->WaitFor(menu, "document.querySelectorAll('.button:not(.disabled)')"
                                        ".length == 2")
                        .toBool())
            << "the toolbar's buttons did not come";
        chromium_->Evaluate(menu, "document.querySelectorAll('.face')[1].click(), 1");
        for (int i = 0;
             i < 100 && ComponentNumber(u"QnToolbarTest.Command1", u"Execs").value_or(0) == execs;
             ++i)
            WaitServingCalls([] { return false; }, 50);
        EXPECT_EQ(ComponentNumber(u"QnToolbarTest.Command1", u"Execs").value_or(0), execs + 1);
    }

    ScopedStandInServer engine_;
    TestOrigin origin_{[](const OriginRequest& request, SOCKET client) {
        SendText(client, TestOrigin::Response(200, "text/html; charset=utf-8", page(request)));
    }};
    ComPtr<IIEInfoServer> store_;
};

TEST_F(ToolbarInChromium, TheToolbarMenuListsTheButtonsAndKeepsEachWindowsPair) {
    ASSERT_NO_FATAL_FAILURE(startChromium(EXTENSION_DIR));

    // The extension's end of the protocol refuses what the host's refuses.
    const auto refusal = [this](const QString& direction, const QString& message) {
        return chromium_
            ->Evaluate(worker_,
                       QString("quorinTest.checkMessage('%1', %2)").arg(direction, message))
            .toString();
    };
    EXPECT_EQ(refusal("toHost", "{type: 'windowOpened', window: 1, tab: 2}"), "");
    EXPECT_EQ(refusal("toHost", "{type: 'windowOpened', window: 1, tab: 2, evil: true}"),
              "field 'evil' is not in the protocol");
    EXPECT_EQ(refusal("toBrowser", "{type: 'toolbar', window: 1, buttons: [], more: 1}"),
              "field 'more' is not in the protocol");
    EXPECT_EQ(refusal("toHost", "{type: 'constructor'}"), "unknown message type 'constructor'");

    const QString address = QString("http://127.0.0.1:%1/index.html").arg(origin_.port());
    const qint64 first =
        chromium_->Evaluate(worker_, "chrome.windows.getAll().then(w => w[0].id)").toInteger();
    chromium_->Evaluate(worker_, QString("chrome.tabs.query({windowId: %1}).then(t => "
                                         "chrome.tabs.update(t[0].id, {url: '%2'})).then(() => 1)")
                                     .arg(first)
                                     .arg(address));
    const qint64 second =
        chromium_
            ->Evaluate(worker_,
                       QString("chrome.windows.create({url: '%1'}).then(w => w.id)").arg(address))
            .toInteger();
    ASSERT_GT(second, 0);
    const QString firstPicture = pickerPicture(first);
    ASSERT_FALSE(firstPicture.isEmpty()) << "no toolbar came for the first window";
    ASSERT_FALSE(pickerPicture(second).isEmpty()) << "no toolbar came for the second window";

    // The panel's part: a client that keeps the store while hosts come and go.
    store_ = ConnectInfoStore();
    ASSERT_TRUE(store_);
    const LONG firstCookie = cookieOf(first);
    const LONG secondCookie = cookieOf(second);
    EXPECT_NE(firstCookie, secondCookie);
    EXPECT_EQ(pairOf(firstCookie), u"English to Japanese") << "a new user's first pair";
    EXPECT_EQ(pairOf(secondCookie), u"English to Japanese");

    const QString menu = openToolbar(first);
    const QJsonValue buttons = chromium_->WaitFor(
        menu, "document.querySelectorAll('.button:not(.disabled)').length == 2 && "
              "Array.from(document.querySelectorAll('.button'), b => b.title)");
    EXPECT_EQ(buttons.toArray(), (QJsonArray{"翻訳方向の選択", "ページ翻訳"}));
    EXPECT_EQ(chromium_->Evaluate(menu, "document.querySelectorAll('.label')[0].textContent"),
              "ページ翻訳")
        << "a group that shows its text";
    chromium_->Screenshot(menu, BUILD_DIR "/browser_toolbar_menu.png", 360, 120);

    // The picker's pairs: those the engine offers, by source language.
    chromium_->Evaluate(menu, "document.querySelector('.face').click(), 1");
    const QJsonValue pairs = chromium_->WaitFor(
        menu, "!document.getElementById('menu').hidden && "
              "Array.from(document.querySelectorAll('.menu-item'), i => i.textContent)");
    EXPECT_EQ(pairs.toArray(), (QJsonArray{"✓英語から▸", "✓日本語へ", "日本語から▸", "英語へ",
                                           "中国語へ", "中国語から▸", "日本語へ"}));
    chromium_->Screenshot(menu, BUILD_DIR "/browser_toolbar_picker.png", 360, 260);
    chromium_->Evaluate(menu, "document.querySelector('.menu-item[data-id=\"11\"]').click(), 1");
    EXPECT_TRUE(chromium_->WaitFor(menu, "document.getElementById('menu').hidden").toBool());

    const QString chosenPicture = pickerPicture(first, firstPicture);
    EXPECT_FALSE(chosenPicture.isEmpty()) << "the picker shows the new pair";
    EXPECT_EQ(pairOf(firstCookie), u"Japanese to English");
    EXPECT_EQ(pairOf(secondCookie), u"English to Japanese") << "the other window keeps its pair";

    // The host starts again; the windows keep their keys and their pairs.
    ASSERT_TRUE(chromium_->Evaluate(worker_, "quorinTest.restartHost()").toBool());
    ASSERT_TRUE(chromium_->WaitFor(worker_, "quorinTest.hostConnected()").toBool());
    EXPECT_EQ(pickerPicture(first), chosenPicture);
    EXPECT_EQ(pickerPicture(second), firstPicture);
    EXPECT_EQ(cookieOf(first), firstCookie);
    EXPECT_EQ(pairOf(firstCookie), u"Japanese to English");

    // A button of the registered components runs its component.
    pressPageButton(first);

    // The browser starts again on the same profile: its extension starts
    // the host again, and the toolbar works as before.
    chromium_.reset();
    ASSERT_NO_FATAL_FAILURE(startChromium(EXTENSION_DIR));
    pressPageButton(
        chromium_->Evaluate(worker_, "chrome.windows.getAll().then(w => w[0].id)").toInteger());
}

TEST_F(ToolbarInChromium, WithoutAnEngineThePickerSaysSoAndFindsOneRegisteredLater) {
    engine_.Unregister();
    ASSERT_NO_FATAL_FAILURE(startChromium(EXTENSION_DIR));
    const qint64 window =
        chromium_->Evaluate(worker_, "chrome.windows.getAll().then(w => w[0].id)").toInteger();
    const QString menu = openToolbar(window);
    ASSERT_TRUE(chromium_
                    ->WaitFor(menu, "document.querySelectorAll('.button').length == 2 && "
                                    "document.querySelectorAll('.button.disabled').length == 1")
                    .toBool())
        << "the picker stays usable, the page button is grey";
    chromium_->Evaluate(menu, "document.querySelector('.face').click(), 1");
    EXPECT_EQ(chromium_
                  ->WaitFor(menu, "!document.getElementById('menu').hidden && "
                                  "Array.from(document.querySelectorAll('.menu-item'), i => "
                                  "i.textContent).join('|')")
                  .toString(),
              "翻訳エンジンが登録されていません");
    chromium_->Screenshot(menu, BUILD_DIR "/browser_toolbar_no_engine.png", 360, 120);
    chromium_->Evaluate(menu, "window.close(), 1");

    // The user registers an engine: the toolbar opened again has it, with
    // no restart of the browser.
    ScopedStandInServer registered;
    const QString again = openToolbar(window);
    EXPECT_TRUE(
        chromium_->WaitFor(again, "document.querySelectorAll('.button:not(.disabled)').length == 2")
            .toBool())
        << "the page button follows the engine's pair";
    chromium_->Evaluate(again, "document.querySelector('.face').click(), 1");
    EXPECT_TRUE(chromium_
                    ->WaitFor(again, "!document.getElementById('menu').hidden && "
                                     "document.querySelectorAll('.menu-item').length > 2")
                    .toBool())
        << "the engine's pairs";
}

} // namespace
