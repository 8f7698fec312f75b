#pragma once
// The web browser object of one browser window and the events it sends,
// as the add-ins call them. The browser host backs it by the active tab of
// a window of the user's browser.

#include "platform/com/guid.h"
#include "platform/com/variant.h"
#include "platform/ui/hwnd.h"

#include <functional>
#include <string>

// Services asked of a site's IServiceProvider.
inline constexpr GUID SID_SWebBrowserApp = MakeGuid("{0002DF05-0000-0000-C000-000000000046}");
inline constexpr GUID SID_STopLevelBrowser = MakeGuid("{4C96BE40-915C-11CF-99D3-00AA004AE837}");

// The dispatch interface of the browser's events, fired through the
// sink's IDispatch::Invoke with these ids.
inline constexpr IID DIID_DWebBrowserEvents2 = MakeGuid("{34A715A0-6587-11D0-924A-0020AFC7AC4D}");
constexpr DISPID DISPID_QUIT = 103;
// (IDispatch* browser, VARIANT* url): a navigation of the page begins. The
// host names only the browser and the address; it cannot cancel.
constexpr DISPID DISPID_BEFORENAVIGATE2 = 250;
// (IDispatch* browser, VARIANT* url): a page or frame was reached.
constexpr DISPID DISPID_NAVIGATECOMPLETE2 = 252;
constexpr DISPID DISPID_ONQUIT = 253;
// (IDispatch* browser, VARIANT* url): a document (the page's or a frame's) finished loading.
constexpr DISPID DISPID_DOCUMENTCOMPLETE = 259;

constexpr DWORD OLECMDID_PRINT = 6;
constexpr DWORD OLECMDID_PRINTPREVIEW = 7;
constexpr DWORD OLECMDID_CUT = 11;
constexpr DWORD OLECMDID_COPY = 12;
constexpr DWORD OLECMDID_PASTE = 13;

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
    // Commands of the page shown (OLECMDID_*): their OLECMDF_* state, and
    // running one.
    virtual HRESULT QueryStatusWB(DWORD command, DWORD* flags) {
        (void)command, (void)flags;
        return E_NOTIMPL;
    }
    virtual HRESULT ExecWB(DWORD command, DWORD options, VARIANT* in, VARIANT* out) {
        (void)command, (void)options, (void)in, (void)out;
        return E_NOTIMPL;
    }
    // `bar` the class id of an explorer bar as a VT_BSTR string; shows it
    // when `show` is true.
    virtual HRESULT ShowBrowserBar(VARIANT* bar, VARIANT* show, VARIANT* size) {
        (void)bar, (void)show, (void)size;
        return E_NOTIMPL;
    }
};

// What a band's page leaves to the band: its context menu, at a point of
// the screen.
class IDocHostUIHandlerDispatch : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IDocHostUIHandlerDispatch, IDispatch,
                         "{425B5AF0-65F1-11D1-9611-0000F81E0D0D}");

    // `result` S_OK when the band showed its own menu.
    virtual HRESULT ShowContextMenu(DWORD id, DWORD x, DWORD y, IUnknown* target, IDispatch* object,
                                    HRESULT* result) = 0;
};

// A band's own page, in a browser control its window holds. The page calls
// `external` as window.external; a band whose frame cannot show pages gets
// E_NOTIMPL.
HRESULT CreateHostedBrowser(HWND host, const std::u16string& url, IDispatch* external,
                            IWebBrowser2** browser);
using HostedBrowserPresenter = std::function<HRESULT(HWND host, const std::u16string& url,
                                                     IDispatch* external, IWebBrowser2** browser)>;
// Shows the pages of bands in the window's tree.
void SetHostedBrowserPresenter(HWND window, HostedBrowserPresenter presenter);
void RemoveHostedBrowserPresenter(HWND window);
