/*
 * Answers an add-in's calls on a browser object by turning them into requests for a tab and frame
 * number, and sends navigation events to the sinks held by its connection point. Frame 0 stands
 * for the tab's own page; other frames get their own browser object, which points back to the
 * window's browser through `top_`. Page data is asked for inside HResultOfCall after the out
 * parameter is cleared, so a failed request leaves a null or neutral result.
 */
#include "platform/browser/host/hostbrowser.h"

#include "platform/browser/host/hostdocument.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/hresultexception.h"

HostBrowser::HostBrowser(BrowserRequestsPtr requests, HWND window, int tab)
    : requests_(std::move(requests)), window_(window), tab_(tab),
      events_(MakeComObject<EventConnection>()) {}

// `window_` stays null here, so a frame's browser answers get_HWND with E_FAIL.
HostBrowser::HostBrowser(BrowserRequestsPtr requests, IServiceProvider* top, int tab, int frame)
    : requests_(std::move(requests)), top_(top), tab_(tab), frame_(frame),
      events_(MakeComObject<EventConnection>()) {}

HRESULT HostBrowser::get_HWND(LONG* window) {
    if (!window)
        return E_POINTER;
    *window = 0;
    if (!window_)
        return E_FAIL;
    *window = HwndToLong(window_);
    return S_OK;
}

HRESULT HostBrowser::get_Document(IDispatch** document) {
    if (!document)
        return E_POINTER;
    // A window's browser has no `top_` and passes itself, while a frame's browser passes on the
    // one it was given. Documents at every depth therefore ask the same top-level browser for
    // services.
    ComPtr<IServiceProvider> top = top_ ? top_ : ComPtr<IServiceProvider>(this);
    *document = MakeComObject<HostDocument>(requests_, top.get(), tab_, frame_).detach();
    return S_OK;
}

HRESULT HostBrowser::get_LocationURL(BSTR* url) {
    if (!url)
        return E_POINTER;
    *url = nullptr;
    return HResultOfCall([&] {
        std::u16string location = frame_ == 0 ? requests_->tabState(tab_).url
                                              : requests_->frameDocument(tab_, frame_).url;
        *url = ComBstr(location).detach();
    });
}

HRESULT HostBrowser::get_ReadyState(LONG* state) {
    if (!state)
        return E_POINTER;
    *state = READYSTATE_UNINITIALIZED;
    // Completeness is kept per tab, so a frame's browser reports the state of the whole tab.
    return HResultOfCall([&] {
        *state = requests_->tabState(tab_).complete ? READYSTATE_COMPLETE : READYSTATE_LOADING;
    });
}

HRESULT HostBrowser::Navigate2(VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) {
    if (!url)
        return E_POINTER;
    // VariantCopyInd follows a by-reference variant, so a BSTR passed either way is accepted.
    // Other types are refused, not converted.
    ComVariant text;
    if (FAILED(VariantCopyInd(&text, url)) || text.vt != VT_BSTR)
        return E_INVALIDARG;
    return HResultOfCall([&] { requests_->navigate(tab_, std::u16string(text.text())); });
}

// Bars are shown, never hidden: the user closes the side panel himself.
HRESULT HostBrowser::ShowBrowserBar(VARIANT* bar, VARIANT* show, VARIANT*) {
    if (!bar)
        return E_POINTER;
    ComVariant name;
    ComVariant shown;
    CLSID clsid{};
    if (FAILED(VariantCopyInd(&name, bar)) || name.vt != VT_BSTR ||
        !GuidFromString(name.text(), &clsid))
        return E_INVALIDARG;
    // A null `show`, or one that does not convert to a boolean, counts as a wish to show the bar.
    // An integer 0 converts to VARIANT_FALSE and returns S_OK with nothing done.
    if (show && SUCCEEDED(VariantCopyInd(&shown, show)) && SUCCEEDED(shown.changeType(VT_BOOL)) &&
        shown.boolVal == VARIANT_FALSE)
        return S_OK;
    return barShower_ ? barShower_(clsid) : E_NOTIMPL;
}

HRESULT HostBrowser::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
    if (!point)
        return E_POINTER;
    *point = nullptr;
    if (iid != DIID_DWebBrowserEvents2)
        return CONNECT_E_NOCONNECTION;
    *point = ComPtr<IConnectionPoint>(events_.get()).detach();
    return S_OK;
}

HRESULT HostBrowser::QueryService(REFGUID service, REFIID iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // A frame's browser hands the top-level request on to its window's browser, but answers
    // SID_SWebBrowserApp itself below, so an add-in can reach either one.
    if (service == SID_STopLevelBrowser && top_)
        return top_->QueryService(service, iid, object);
    if (service == SID_SWebBrowserApp || service == SID_STopLevelBrowser)
        return QueryInterface(iid, object);
    return E_NOINTERFACE;
}

// The URL travels as a reference to `location`, which must outlive the Fire call. The raw variants
// take no reference on `browser` and are never cleared, so the caller has to keep it alive until
// this returns.
void HostBrowser::fire(DISPID event, IDispatch* browser, const std::u16string& url) {
    ComVariant location(url);
    VARIANT argument[2];
    VariantInit(&argument[0]);
    argument[0].vt = VT_DISPATCH;
    argument[0].pdispVal = browser;
    VariantInit(&argument[1]);
    argument[1].vt = VT_VARIANT | VT_BYREF;
    argument[1].pvarVal = &location;
    events_->Fire(event, {argument[0], argument[1]});
}

void HostBrowser::FireBeforeNavigate(const std::u16string& url) {
    fire(DISPID_BEFORENAVIGATE2, this, url);
}

void HostBrowser::FireNavigateComplete(const std::u16string& url) {
    fire(DISPID_NAVIGATECOMPLETE2, this, url);
}

void HostBrowser::FireDocumentComplete(int frame, const std::u16string& url) {
    if (frame == 0) {
        fire(DISPID_DOCUMENTCOMPLETE, this, url);
        return;
    }
    // The frame's browser is made for this one event and lives on only if a sink keeps a
    // reference. The event still goes out through this browser's `events_`, because the sinks are
    // advised here and the new object has none.
    ComPtr<HostBrowser> frameBrowser = MakeComObject<HostBrowser>(requests_, this, tab_, frame);
    fire(DISPID_DOCUMENTCOMPLETE, frameBrowser.get(), url);
}

void HostBrowser::FireQuit() {
    events_->Fire(DISPID_ONQUIT, {});
}
