#pragma once
// For tests of the browser host in the test's own process: the host's
// application object, and waits that run its loop meanwhile.

#include "platform/win/wintypes.h"

#include <QJsonObject>
#include <QString>

#include <functional>

class ChromiumSession;

// Makes the host's application object (once) and joins the thread to an STA.
void StartHostApplication();
// Runs the loop until `done` (at most 10 s); whether it came.
bool WaitUntil(const std::function<bool()>& done);
// Runs the loop a moment.
void PumpOnce();

// The information store's key of a window of the browser (the handle of the
// toolbar host the browser host made for it), asked through the
// extension's service worker.
LONG WindowCookieInChromium(ChromiumSession& chromium, const QString& worker, qint64 window);

// The tab showing the address, as the extension's service worker sees it
// once the tab's address has reached it: its "id" and "windowId"; an empty
// object when it never did.
QJsonObject TabShowing(ChromiumSession& chromium, const QString& worker, const QString& address);

// The extension's service worker once the browser host it started is
// connected; empty when either never came.
QString ExtensionWorkerWithHost(ChromiumSession& chromium);
