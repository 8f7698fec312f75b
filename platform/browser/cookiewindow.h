#pragma once
// The key under which the information store and the web translator know a
// browser window: its visible toolbar host child, else the window itself.

#include "platform/ui/hwnd.h"
#include "platform/win/wintypes.h"

HWND FindCookieWindow(HWND window);
// The cookie of the browser's window; 0 when the browser has no window.
class IWebBrowser2;
LONG CookieOfBrowser(IWebBrowser2* browser);
