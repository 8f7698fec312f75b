/*
 * Connects to a browser's event source and passes chosen events to a callback. Start makes the
 * connection, Invoke filters what arrives by event id and by the browser concerned, and Stop ends
 * it. A non-null point_ marks the watch as listening.
 */
#include "browser/commands/browserevent.h"

#include <algorithm>

bool EventIsAbout(const DISPPARAMS* params, IUnknown* browser) {
    if (!params || params->cArgs < 1 || !browser)
        return false;
    // IDispatch passes arguments in reverse order, so the event's first argument is the last array
    // element: with cArgs 7 it is rgvarg[6].
    const VARIANT& first = params->rgvarg[params->cArgs - 1];
    if (first.vt != VT_DISPATCH || !first.pdispVal)
        return false;
    // COM guarantees one pointer per object only for IUnknown, so other interface pointers can't
    // be compared directly.
    ComPtr<IUnknown> event, ours;
    first.pdispVal->QueryInterface(IID_IUnknown, event.putVoid());
    browser->QueryInterface(IID_IUnknown, ours.putVoid());
    return event && event == ours;
}

BrowserEventWatch::BrowserEventWatch(std::vector<DISPID> events, std::function<void(DISPID)> heard)
    : events_(std::move(events)), heard_(std::move(heard)) {}

HRESULT BrowserEventWatch::Start(IWebBrowser2* browser) {
    ComPtr<IConnectionPointContainer> container;
    if (!browser ||
        FAILED(browser->QueryInterface(IidOf<IConnectionPointContainer>, container.putVoid())) ||
        !container)
        return E_NOINTERFACE;
    if (HRESULT hr = container->FindConnectionPoint(DIID_DWebBrowserEvents2, point_.put());
        FAILED(hr))
        return hr;
    if (HRESULT hr = point_->Advise(unknown(), &cookie_); FAILED(hr)) {
        // Dropping the point puts the watch back to not started, so Stop won't unadvise a cookie
        // it never received.
        point_ = nullptr;
        return hr;
    }
    browser_ = browser;
    return S_OK;
}

void BrowserEventWatch::Stop() {
    // The connection holds this object: it may go with the last call.
    ComPtr<BrowserEventWatch> self(this);
    // point_ is emptied before Unadvise, so an event arriving during that call is ignored and a
    // second Stop does nothing.
    if (ComPtr<IConnectionPoint> point = std::move(point_))
        point->Unadvise(cookie_);
    browser_ = nullptr;
}

HRESULT BrowserEventWatch::Invoke(DISPID dispId, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                  EXCEPINFO*, UINT*) {
    if (!point_ || std::find(events_.begin(), events_.end(), dispId) == events_.end())
        return S_OK;
    const bool aboutNoBrowser = !params || params->cArgs == 0;
    if (aboutNoBrowser || EventIsAbout(params, browser_))
        heard_(dispId);
    return S_OK;
}
