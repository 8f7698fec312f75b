#pragma once
// The site a browser window gives its bands: its browser as a service, the
// window the bands make their own windows in, and focus notices.

#include "platform/browser/bandinterfaces.h"
#include "platform/browser/serviceprovider.h"
#include "platform/com/comobject.h"

class BandSite : public ComObject<IServiceProvider, IOleWindow, IInputObjectSite> {
public:
    BandSite(IServiceProvider* browser, HWND window) : browser_(browser), window_(window) {}

    HRESULT QueryService(REFGUID service, REFIID iid, void** object) override;
    HRESULT GetWindow(HWND* window) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT OnFocusChangeIS(IUnknown*, BOOL) override { return S_OK; }

private:
    ComPtr<IServiceProvider> browser_;
    HWND window_;
};
