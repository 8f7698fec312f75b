#pragma once
// The document of one frame of a tab, read from the page through the
// extension at each call. Its embedded objects are the browsers of its
// child frames; its services are those of its window's browser.

#include "platform/browser/host/browserrequests.h"
#include "platform/browser/htmldocument.h"
#include "platform/browser/nonamesdispatch.h"
#include "platform/browser/olecontainer.h"
#include "platform/browser/serviceprovider.h"
#include "platform/com/comobject.h"

class HostDocument
    : public ComObject<NoNamesDispatch<IHTMLDocument2>, IOleContainer, IServiceProvider> {
public:
    HostDocument(BrowserRequestsPtr requests, IServiceProvider* top, int tab, int frame);

    HRESULT get_selection(IHTMLSelectionObject** selection) override;
    HRESULT get_frames(IHTMLFramesCollection2** frames) override;
    HRESULT get_readyState(BSTR* state) override;
    HRESULT get_URL(BSTR* url) override;
    HRESULT get_charset(BSTR* charset) override;
    HRESULT get_parentWindow(IHTMLWindow2** window) override;

    HRESULT EnumObjects(DWORD flags, IEnumUnknown** objects) override;
    HRESULT QueryService(REFGUID service, REFIID iid, void** object) override;

private:
    HRESULT documentText(BSTR* out, std::u16string FrameDocument::*field);

    BrowserRequestsPtr requests_;
    ComPtr<IServiceProvider> top_;
    int tab_;
    int frame_;
};
