#pragma once
// The web browser object the host gives the add-ins: one per browser
// window, standing for that window's active tab, and one per frame an
// add-in reaches through a document's embedded objects.

#include "platform/browser/connectionpoints.h"
#include "platform/browser/host/browserrequests.h"
#include "platform/browser/host/eventconnection.h"
#include "platform/browser/nonamesdispatch.h"
#include "platform/browser/serviceprovider.h"
#include "platform/browser/webbrowser.h"

#include <functional>

class HostBrowser
    : public ComObject<NoNamesDispatch<IWebBrowser2>, IConnectionPointContainer, IServiceProvider> {
public:
    // A window's browser: `window` is its top-level window.
    HostBrowser(BrowserRequestsPtr requests, HWND window, int tab);
    // A frame's, whose top-level browser is `top`.
    HostBrowser(BrowserRequestsPtr requests, IServiceProvider* top, int tab, int frame);

    void SetTab(int tab) { tab_ = tab; }
    int Tab() const { return tab_; }
    // Sends the event to every advised sink, with this browser (or a
    // frame's browser) first.
    void FireBeforeNavigate(const std::u16string& url);
    void FireNavigateComplete(const std::u16string& url);
    void FireDocumentComplete(int frame, const std::u16string& url);
    void FireQuit();
    // The window's browser is going: its event sinks are let go.
    void Disconnect() { events_->DisconnectAll(); }
    // Shows the explorer bar of a class id.
    void SetBarShower(std::function<HRESULT(const CLSID&)> shower) {
        barShower_ = std::move(shower);
    }

    HRESULT get_HWND(LONG* window) override;
    HRESULT get_Document(IDispatch** document) override;
    HRESULT get_LocationURL(BSTR* url) override;
    HRESULT get_ReadyState(LONG* state) override;
    HRESULT Navigate2(VARIANT* url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData,
                      VARIANT* headers) override;
    HRESULT ShowBrowserBar(VARIANT* bar, VARIANT* show, VARIANT* size) override;

    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
    HRESULT QueryService(REFGUID service, REFIID iid, void** object) override;

private:
    void fire(DISPID event, IDispatch* browser, const std::u16string& url);

    BrowserRequestsPtr requests_;
    HWND window_ = nullptr;
    ComPtr<IServiceProvider> top_; // null for a window's own browser
    int tab_;
    int frame_ = 0;
    ComPtr<EventConnection> events_;
    std::function<HRESULT(const CLSID&)> barShower_;
};
