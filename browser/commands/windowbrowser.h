#pragma once
// The browser that shows a page, found from the page's window (what a
// context menu's page is given).

#include "platform/browser/webbrowser.h"
#include "platform/com/comptr.h"

// E_FAIL for something that is no window; a failure of the document's
// services is returned; S_OK and possibly no browser when the window has
// no services.
HRESULT BrowserOfWindow(IDispatch* window, ComPtr<IWebBrowser2>& browser);
