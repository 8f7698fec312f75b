#pragma once
// Running the component a toolbar button stands for: a command object is
// made and sited once and gets an Exec per press; an applet is made for
// each press and started with the page's selected text (when it asks for
// it) and the window's engine pair.

#include "browser/toolbar/toolbargroups.h"
#include "framework/ieinfoserver.h"
#include "platform/browser/webbrowser.h"

#include <string>

// Makes the component's object (by its ProgID, in any kind of server) when
// it has none yet; false when that fails.
bool EnsureComponentObject(ToolbarComponent& component);

// True when the Exec or the applet's start succeeded; any failure ends the
// run silently.
bool RunComponent(ToolbarGroup& group, LONG cookie, IUnknown* site, IWebBrowser2* browser,
                  IIEInfoServer* store);

// Takes back the site given to the components that got it: the band goes
// from its site, and what it sited there goes with it.
void UnsiteComponents(ToolbarGroups& groups);

// The selected text of the page, or of the first of its frames (searched
// depth first) that has a text selection; empty when none has.
std::u16string GetPageSelectionText(IWebBrowser2* browser);
