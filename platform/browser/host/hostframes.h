/*
 * Declares light objects that identify a frame by tab and frame number and hold no page data, so
 * what they return is read from the page at the time of the call. A window creates further
 * windows, documents and locations, handing its request object on to each.
 */
#pragma once
// The window of one frame of a tab, which is also the collection of its
// child frames' windows, and its location.

#include "platform/browser/host/browserrequests.h"
#include "platform/browser/htmldocument.h"
#include "platform/browser/nonamesdispatch.h"
#include "platform/browser/serviceprovider.h"
#include "platform/com/comobject.h"

class HostWindow : public ComObject<NoNamesDispatch<IHTMLWindow2>> {
public:
    HostWindow(BrowserRequestsPtr requests, IServiceProvider* top, int tab, int frame);

    HRESULT item(VARIANT* index, VARIANT* window) override;
    HRESULT get_length(LONG* length) override;
    HRESULT get_document(IHTMLDocument2** document) override;
    HRESULT get_name(BSTR* name) override;
    HRESULT get_location(IHTMLLocation** location) override;
    HRESULT alert(BSTR message) override;

private:
    BrowserRequestsPtr requests_;
    // Not used by the window itself, but passed to its child windows and documents, which forward
    // service queries to it.
    ComPtr<IServiceProvider> top_;
    int tab_;
    int frame_;
};

// Needs no top-level browser, since it offers no services and creates no documents.
class HostLocation : public ComObject<NoNamesDispatch<IHTMLLocation>> {
public:
    HostLocation(BrowserRequestsPtr requests, int tab, int frame)
        : requests_(std::move(requests)), tab_(tab), frame_(frame) {}

    HRESULT get_href(BSTR* href) override;

private:
    BrowserRequestsPtr requests_;
    int tab_;
    int frame_;
};
