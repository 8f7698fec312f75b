/*
 * Lets a test run the host's event loop in its own process and question the extension by
 * evaluating scripts in its service worker. ExtensionWorkerWithHost yields the worker's name,
 * which the other two queries then take.
 */
#include "platform/browser/host/hosttesting.h"

#include "platform/browser/chromiumsession.h"
#include "platform/browser/host/windowhandles.h"
#include "platform/com/apartment.h"
#include "platform/testing/dialogdriver.h"
#include "platform/ui/uiapplication.h"

void StartHostApplication() {
    // Static because Qt's application object keeps referring to argc and argv as long as it lives.
    static int argc = 1;
    static char name[] = "browser_host_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        new UiApplication(argc, argv);
        CoInitialize(nullptr);
    }
}

bool WaitUntil(const std::function<bool()>& done) {
    return RunEventsUntil(done, 10000);
}

void PumpOnce() {
    RunEventsFor(5);
}

LONG WindowCookieInChromium(ChromiumSession& chromium, const QString& worker, qint64 window) {
    const QString session =
        chromium.Evaluate(worker, "chrome.storage.session.get('session').then(s => s.session)")
            .toString();
    // The handle is computed, not looked up: the same session and window id give the same handles
    // in any process.
    return HwndToLong(FrameHandlesOf(session.toStdString(), window).toolbarHost);
}

QJsonObject TabShowing(ChromiumSession& chromium, const QString& worker, const QString& address) {
    // When no tab matches, find gives undefined and "t &&" passes it on instead of failing on
    // t.id.
    return chromium
        .WaitFor(worker,
                 QString("chrome.tabs.query({}).then(t => t.find(x => x.url.includes('%1')))"
                         ".then(t => t && {id: t.id, windowId: t.windowId})")
                     .arg(address))
        .toObject();
}

QString ExtensionWorkerWithHost(ChromiumSession& chromium) {
    const QString worker = chromium.AttachServiceWorker();
    if (worker.isEmpty() || !chromium.WaitFor(worker, "quorinTest.hostConnected()").toBool())
        return {};
    return worker;
}
