#pragma once
// A browser's events as the page commands listen to them (DWebBrowserEvents2).

#include "platform/browser/connectionpoints.h"
#include "platform/browser/nonamesdispatch.h"
#include "platform/browser/webbrowser.h"
#include "platform/com/comobject.h"

#include <functional>
#include <vector>

// The browser an event is about: its first argument (the last in Invoke's
// array), compared by COM identity.
bool EventIsAbout(const DISPPARAMS* params, IUnknown* browser);

// Listens to some events of one browser until stopped: `heard` runs for
// each that is about the browser itself, or about no browser at all (its
// quitting). While it listens, the browser holds it.
class BrowserEventWatch : public ComObject<NoNamesDispatch<IDispatch>> {
public:
    BrowserEventWatch(std::vector<DISPID> events, std::function<void(DISPID)> heard);

    HRESULT Start(IWebBrowser2* browser);
    void Stop();

    HRESULT Invoke(DISPID dispId, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* excepInfo, UINT* argError) override;

private:
    std::vector<DISPID> events_;
    std::function<void(DISPID)> heard_;
    // Not held: it is compared with, never called.
    IWebBrowser2* browser_ = nullptr;
    ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
};
