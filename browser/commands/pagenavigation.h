#pragma once
// The navigations the page commands make: each browser window has at most
// one waiting, which a later command for that window replaces; it is made
// half a second after the command, from the thread's message loop, unless
// the browser has left the page the command was given on by then.

#include "platform/browser/webbrowser.h"
#include "platform/com/comptr.h"

#include <string>

void QueueNavigation(IWebBrowser2* browser, const std::u16string& url);
// How many navigations wait.
size_t NavigationsWaiting();

// The browsers on which command objects are sited, each once: the web
// translator is asked to run once per browser and released once.
// True when the browser was new to the list.
bool AddSitedBrowser(IWebBrowser2* browser);
// True when the browser was in the list.
bool RemoveSitedBrowser(IWebBrowser2* browser);
