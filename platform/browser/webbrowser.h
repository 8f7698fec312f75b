#pragma once
// The web browser object of one browser window and the events it sends,
// as the add-ins call them. The browser host backs it by the active tab of
// a window of the user's browser.

#include "platform/com/guid.h"
#include "platform/com/variant.h"
#include "platform/ui/hwnd.h"

// Services asked of a site's IServiceProvider.
inline constexpr GUID SID_SWebBrowserApp = MakeGuid("{0002DF05-0000-0000-C000-000000000046}");
inline constexpr GUID SID_STopLevelBrowser = MakeGuid("{4C96BE40-915C-11CF-99D3-00AA004AE837}");

// The dispatch interface of the browser's events, fired through the
// sink's IDispatch::Invoke with these ids.
inline constexpr IID DIID_DWebBrowserEvents2 = MakeGuid("{34A715A0-6587-11D0-924A-0020AFC7AC4D}");
constexpr DISPID DISPID_QUIT = 103;
// (IDispatch* browser, VARIANT* url): a page or frame was reached.
constexpr DISPID DISPID_NAVIGATECOMPLETE2 = 252;
constexpr DISPID DISPID_ONQUIT = 253;
// (IDispatch* browser, VARIANT* url): a document (the page's or a frame's) finished loading.
constexpr DISPID DISPID_DOCUMENTCOMPLETE = 259;

constexpr LONG READYSTATE_UNINITIALIZED = 0;
constexpr LONG READYSTATE_LOADING = 1;
constexpr LONG READYSTATE_LOADED = 2;
constexpr LONG READYSTATE_INTERACTIVE = 3;
constexpr LONG READYSTATE_COMPLETE = 4;

class IWebBrowser2 : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IWebBrowser2, IDispatch, "{D30C1661-CDAF-11D0-8A3E-00C04FC9E26E}");

    // The handle of the browser's top-level window.
    virtual HRESULT get_HWND(LONG* window) = 0;
    // The document shown (IHTMLDocument2); null while there is none.
    virtual HRESULT get_Document(IDispatch** document) = 0;
    virtual HRESULT get_LocationURL(BSTR* url) = 0;
    virtual HRESULT get_ReadyState(LONG* state) = 0;
    // `url` is a VT_BSTR; the other arguments are not used here.
    virtual HRESULT Navigate2(VARIANT* url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData,
                              VARIANT* headers) = 0;
};
