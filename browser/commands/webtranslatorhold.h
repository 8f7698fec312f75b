#pragma once
// The web translator kept running for a browser whose page a context
// menu's command sent to it, as the page commands sited on a browser keep
// it: asked to run once per browser, and released when the browser quits
// or lets go of its listeners (its host ends), so that it ends with its
// last browser.

#include "platform/browser/webbrowser.h"

void HoldWebTranslatorFor(IWebBrowser2* browser);
