/*
 * Goes from a window to its document and asks the document's services for the top-level browser,
 * falling back to the window's own services when the document offers none.
 */
#include "browser/commands/windowbrowser.h"

#include "platform/browser/htmldocument.h"
#include "platform/browser/serviceprovider.h"

HRESULT BrowserOfWindow(IDispatch* window, ComPtr<IWebBrowser2>& browser) {
    ComPtr<IHTMLWindow2> page;
    if (!window || FAILED(window->QueryInterface(IidOf<IHTMLWindow2>, page.putVoid())) || !page)
        return E_FAIL;
    ComPtr<IHTMLDocument2> document;
    if (HRESULT hr = page->get_document(document.put()); FAILED(hr))
        return hr;
    if (ComPtr<IServiceProvider> provider = document.query<IServiceProvider>()) {
        ComPtr<IServiceProvider> top;
        // Two steps: the top-level browser's provider comes first, so that a page in a frame leads
        // to the outermost browser.
        if (HRESULT hr = provider->QueryService(SID_STopLevelBrowser, IidOf<IServiceProvider>,
                                                top.putVoid());
            FAILED(hr))
            return hr;
        return top->QueryService(SID_SWebBrowserApp, IidOf<IWebBrowser2>, browser.putVoid());
    }
    // The result is dropped here, so callers must test `browser` as well as the HRESULT.
    if (ComPtr<IServiceProvider> provider = page.query<IServiceProvider>())
        provider->QueryService(SID_SWebBrowserApp, IidOf<IWebBrowser2>, browser.putVoid());
    return S_OK;
}
