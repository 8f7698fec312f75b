// The command bar in the user's browser: Chromium as a user has it, which
// opens no window that no click asked for, shows a translated page under
// its name through the running web translator. One click into the page
// opens the bar; its buttons switch the page to its other forms, and it
// follows the page to another site. A picture of the page with its bar is
// left in the build folder.

#include "webproxy/markup/pageformstesting.h"

#include "platform/browser/chromiumsession.h"
#include "platform/testing/tempdir.h"
#include "webproxy/server/localhostname.h"
#include "webproxy/server/optionsapplet.h"
#include "webproxy/server/proxyserver.h"
#include "webproxy/server/proxytesting.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QThread>
#include <QUrl>

#include <atomic>

namespace {

// A page with a link to another site.
void answer(int otherPort, SOCKET client) {
    SendText(client, TestOrigin::Response(
                         200, "text/html",
                         "<html><head><title>A good dog</title></head><body>"
                         "<h1 id=\"heading\">The big dog</h1><p id=\"text\">I see a good dog.</p>"
                         "<p><a id=\"next\" href=\"http://127.0.0.1:" +
                             std::to_string(otherPort) +
                             "/next.html\">The next page</a></p></body></html>"));
}

class CommandBarInChromium : public testing::Test {
protected:
    void SetUp() override {
        previousStarter_ = SetOptionsAppletStarter([this] { ++optionsOpened; });
        ASSERT_TRUE(chromium.Started()) << "chromium is installed";
    }
    void TearDown() override { SetOptionsAppletStarter(previousStarter_); }

    std::string site() const { return "127.0.0.1:" + std::to_string(origin.port()); }
    std::string inForm(const std::string& command) const {
        return InForm(proxy.Port(), command, site() + "/page.html");
    }

    // A tab, attached, with its script errors and console messages kept,
    // showing the address once loaded.
    QString openPage(const std::string& address) {
        const QString session = chromium.OpenPage("about:blank");
        chromium.Call("Page.enable", {}, session);
        chromium.Call("Log.enable", {}, session);
        chromium.Call("Page.navigate", {{"url", QString::fromStdString(address)}}, session);
        return session;
    }

    // The page target whose address starts so, attached; empty when none
    // comes in time.
    QString attachTo(const QString& addressStart, int timeoutMs = 20000) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            for (const QJsonValue& target :
                 chromium.Call("Target.getTargets")["targetInfos"].toArray()) {
                const QJsonObject info = target.toObject();
                if (info["type"] != "page" || !info["url"].toString().startsWith(addressStart))
                    continue;
                const QString session =
                    chromium
                        .Call("Target.attachToTarget",
                              {{"targetId", info["targetId"]}, {"flatten", true}})["sessionId"]
                        .toString();
                chromium.Call("Runtime.enable", {}, session);
                chromium.Call("Log.enable", {}, session);
                return session;
            }
            QThread::msleep(50);
        }
        return {};
    }

    int barsOpen() {
        int bars = 0;
        for (const QJsonValue& target : chromium.Call("Target.getTargets")["targetInfos"].toArray())
            if (target.toObject()["url"].toString().contains("vrcmd--"))
                ++bars;
        return bars;
    }

    // A left click at the middle of the element the selector names, as the
    // user's mouse gives it (scrolled into view first).
    bool click(const QString& session, const QString& selector) {
        const QJsonValue at = chromium.Evaluate(
            session, "(() => { const e = document.querySelector(" + quoted(selector) +
                         "); if (!e) return null; e.scrollIntoView(); "
                         "const r = e.getBoundingClientRect(); "
                         "return [r.left + r.width / 2, r.top + r.height / 2]; })()");
        if (!at.isArray())
            return false;
        for (const char* type : {"mousePressed", "mouseReleased"})
            chromium.Call("Input.dispatchMouseEvent",
                          {{"type", type},
                           {"x", at[0].toDouble()},
                           {"y", at[1].toDouble()},
                           {"button", "left"},
                           {"clickCount", 1}},
                          session);
        return true;
    }

    static QString quoted(const QString& text) {
        return "'" + QString(text).replace("\\", "\\\\").replace("'", "\\'") + "'";
    }

    // The script errors and console errors the session reported so far.
    QStringList errorsOf(const QString& session) {
        QStringList errors;
        for (;;) {
            const QJsonObject thrown = chromium.WaitForEvent("Runtime.exceptionThrown", session, 0);
            if (thrown.isEmpty())
                break;
            errors << thrown["exceptionDetails"]
                          .toObject()["exception"]
                          .toObject()["description"]
                          .toString();
        }
        for (;;) {
            const QJsonObject entry = chromium.WaitForEvent("Log.entryAdded", session, 0);
            if (entry.isEmpty())
                break;
            if (entry["entry"]["level"] == "error")
                errors << entry["entry"]["text"].toString();
        }
        return errors;
    }

    // What keeps the bar's buttons from showing in one row in its window,
    // without scrolling, once its images came; empty when nothing does.
    std::string barFaults(const QString& bar) {
        if (!chromium.WaitFor(bar, "[...document.images].every(i => i.complete)").toBool())
            return "the images never came";
        const QJsonValue found = chromium.Evaluate(
            bar, "(() => { const faults = [], tops = new Set(); "
                 "const d = document.documentElement; "
                 "if (d.scrollWidth > innerWidth || d.scrollHeight > innerHeight) "
                 "faults.push(`${d.scrollWidth}x${d.scrollHeight} in a window of "
                 "${innerWidth}x${innerHeight}`); "
                 "for (const i of document.images) { "
                 "const r = i.getBoundingClientRect(); tops.add(r.top); "
                 "if (!(i.naturalWidth > 0)) faults.push(`${i.alt}: no image`); "
                 "if (i.title != i.alt) faults.push(`${i.alt}: titled ${i.title}`); "
                 "if (r.left < 0 || r.top < 0 || r.right > innerWidth || "
                 "r.bottom > innerHeight) faults.push(`${i.alt}: outside`) } "
                 "if (tops.size != 1) faults.push(`${tops.size} rows`); "
                 "return faults })()");
        if (!found.isArray())
            return "the bar could not be measured";
        QStringList faults;
        for (const QJsonValue& fault : found.toArray())
            faults << fault.toString();
        return faults.join("; ").toStdString();
    }

    // The page's text once it holds `text`; empty when it never does.
    QString waitForText(const QString& session, const QString& text) {
        return chromium
            .WaitFor(session, "document.readyState == 'complete' && document.body && "
                              "document.body.innerText.includes(" +
                                  quoted(text) + ") && document.body.innerText")
            .toString();
    }

    std::atomic<int> optionsOpened{0};
    StandInForPages engine;
    TestOrigin other{TestOrigin::Page("<html><body><p>The cat is big.</p></body></html>")};
    TestOrigin origin{
        [this](const OriginRequest&, SOCKET client) { answer(other.port(), client); }};
    ProxyServer proxy{0};
    TempDir profile{"commandbar-chromium"};
    ChromiumSession chromium{profile.path().string()};

private:
    OptionsAppletStarter previousStarter_;
};

TEST_F(CommandBarInChromium, OneClickOpensTheBarWhoseButtonsSwitchThePagesForm) {
    const QString page = openPage(inForm("TranslatePage|"));
    ASSERT_FALSE(waitForText(page, "私見る良い犬。").isEmpty());
    // Loading may not open a window by itself: a browser blocks it.
    EXPECT_EQ(barsOpen(), 0);

    ASSERT_TRUE(click(page, "#text"));
    const std::string proxyPort = ":" + std::to_string(proxy.Port());
    const QString barAddress = QString::fromStdString(
        "http://" + LocalhostNameOf("vrcmd|translatepage|" + site()) + proxyPort + "/page.html");
    const QString bar = attachTo(barAddress);
    ASSERT_FALSE(bar.isEmpty()) << "no bar opened";
    ASSERT_TRUE(chromium
                    .WaitFor(bar, "document.readyState == 'complete' && "
                                  "document.querySelectorAll('img').length == 6")
                    .toBool());
    // Its images came, and its buttons fit the window the browser gave it.
    EXPECT_EQ(barFaults(bar), "");

    // Every address the bar uses is one the browser took (it would not
    // parse one with "|") and one of the proxy's names at its port.
    const QJsonArray addresses =
        chromium
            .Evaluate(bar, "[...document.images].map(i => i.src).concat([...document.links].map("
                           "a => a.getAttribute('onclick') ? a.getAttribute('onclick').match("
                           "/OpenURLInOpenerWindow\\('([^']*)'\\)/)[1] : a.href)"
                           ".filter(u => !u.endsWith('#top')))")
            .toArray();
    EXPECT_EQ(addresses.size(), 6 + 5);
    for (const QJsonValue& value : addresses) {
        const QString address = value.toString();
        const QJsonValue parsed =
            chromium.Evaluate(bar, "(() => { try { const u = new URL(" + quoted(address) +
                                       "); return u.hostname.endsWith('.localhost') && u.port; } "
                                       "catch (e) { return 'refused: ' + e; } })()");
        EXPECT_EQ(parsed.toString().toStdString(), std::to_string(proxy.Port()))
            << address.toStdString();
        // The proxy answers it (but for the logo, whose site is not here).
        const QUrl url(address);
        if (url.host().startsWith("untranslated--www-varnel-example"))
            continue;
        const ProxyAnswer answered =
            AskProxy(proxy.Port(), "GET " + url.path().toStdString() + " HTTP/1.1\r\nHost: " +
                                       url.host().toStdString() + proxyPort + "\r\n\r\n");
        EXPECT_EQ(answered.status, 200) << address.toStdString();
    }
    // The bar's options link, which the proxy was just asked for.
    EXPECT_EQ(optionsOpened, 1);

    // The untranslated form, from the bar's button; the page's bar follows.
    ASSERT_TRUE(click(bar, "img[alt='Show Untranslated']"));
    EXPECT_FALSE(waitForText(page, "I see a good dog.").isEmpty());
    EXPECT_TRUE(chromium
                    .WaitFor(page, "location.href == " +
                                       quoted(QString::fromStdString(inForm("UnTranslated|"))))
                    .toBool());
    // (The bar's images stand in its anchor "top", which is never closed.)
    EXPECT_TRUE(chromium
                    .WaitFor(bar, "location.hostname.startsWith('vrcmd--untranslated--') && "
                                  "document.readyState == 'complete' && "
                                  "!document.querySelector('img[alt=\"Show Untranslated\"]')"
                                  ".closest('a[href]')")
                    .toBool())
        << "the bar shows the untranslated form as the current one";

    // The both-languages form.
    ASSERT_TRUE(click(bar, "img[alt='Translate Interlinear']"));
    const QString both = waitForText(page, "私見る良い犬。");
    EXPECT_TRUE(both.contains("I see a good dog.")) << both.toStdString();
    EXPECT_TRUE(chromium
                    .WaitFor(page, "location.href == " + quoted(QString::fromStdString(
                                                             inForm("TranslatePageInterlinear|"))))
                    .toBool());
    EXPECT_TRUE(chromium
                    .WaitFor(bar,
                             "location.hostname.startsWith('vrcmd--translatepageinterlinear--') "
                             "&& document.readyState == 'complete'")
                    .toBool())
        << "the bar follows the page to the both-languages form";

    // The page and its bar, side by side as a user sees them.
    const std::string pagePicture = (profile / "page.png").string();
    const std::string barPicture = (profile / "bar.png").string();
    ASSERT_TRUE(chromium.Screenshot(page, pagePicture, 800, 360));
    // The bar at the inner size its page asks for; browsers give it more.
    ASSERT_TRUE(chromium.Screenshot(bar, barPicture, 225, 35));
    EXPECT_EQ(barFaults(bar), "");
    QImage picture(QString::fromStdString(pagePicture));
    const QImage barImage(QString::fromStdString(barPicture));
    ASSERT_FALSE(picture.isNull() || barImage.isNull());
    {
        QPainter painter(&picture);
        const QPoint corner(picture.width() - barImage.width() - 16, 16);
        painter.drawImage(corner, barImage);
        painter.setPen(QPen(Qt::darkGray, 2));
        painter.drawRect(QRect(corner, barImage.size()).adjusted(-1, -1, 1, 1));
    }
    EXPECT_TRUE(picture.save(QString(BUILD_DIR) + "/webproxy_command_bar.png"));

    // A link to another site: the bar follows the page there.
    ASSERT_TRUE(click(page, "#next"));
    EXPECT_FALSE(waitForText(page, "猫です大きい。").isEmpty());
    const std::string otherSite = "127.0.0.1:" + std::to_string(other.port());
    EXPECT_TRUE(
        chromium
            .WaitFor(bar, "location.href == " +
                              quoted(QString::fromStdString(
                                  "http://" +
                                  LocalhostNameOf("vrcmd|translatepageinterlinear|" + otherSite) +
                                  proxyPort + "/next.html")))
            .toBool());
    EXPECT_EQ(barsOpen(), 1);

    const QStringList errors = errorsOf(page) + errorsOf(bar);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

} // namespace
