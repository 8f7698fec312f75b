/*
 * Passes a band's service requests on to the browser and lends out the window given to the
 * constructor.
 */
#include "platform/browser/host/bandsite.h"

HRESULT BandSite::QueryService(REFGUID service, REFIID iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return browser_->QueryService(service, iid, object);
}

HRESULT BandSite::GetWindow(HWND* window) {
    if (!window)
        return E_POINTER;
    *window = window_;
    return S_OK;
}
