#pragma once
// The web translator's COM identity and the interfaces of its one object.

#include "platform/com/classregistration.h"
#include "platform/com/interfacetable.h"

inline constexpr CLSID CLSID_WebTranslatorApp = MakeGuid("{EA1D9750-F0C4-4415-B93C-91DB89C90AE3}");
inline constexpr GUID APPID_WebTranslator = MakeGuid("{8C5C0EC3-B86B-4aee-BAA7-A5A7C382520D}");
inline constexpr GUID LIBID_ProxyServerLib = MakeGuid("{63A3FC53-3BE4-4ADB-A68A-28BAC4959ABD}");

class IHTTPProxyTranslationApp : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IHTTPProxyTranslationApp, IDispatch,
                         "{CFF7B335-B5F9-449B-81DA-2C8978CB4367}");
    // Is the proxy server running, and listening?
    virtual HRESULT get_Running(LONG* running) = 0;
    // Counted: the proxy stops at the FALSE that balances the last TRUE.
    virtual HRESULT put_Running(LONG running) = 0;
};

COM_INTERFACE_TABLE(IHTTPProxyTranslationApp, COM_PROPERTY_GET(1, Running, get_Running, 1),
                    COM_PROPERTY_PUT(1, Running, put_Running, 1));

class IHTTPProxyTranslationApp2 : public IHTTPProxyTranslationApp {
public:
    DECLARE_INTERFACE_ID(IHTTPProxyTranslationApp2, IHTTPProxyTranslationApp,
                         "{CFF7B336-B5F9-449B-81DA-2C8978CB4367}");
    // The port the proxy listens on; -1 while it does not.
    virtual HRESULT get_ServerPort(LONG* port) = 0;
    // Moves a running proxy to that port, or names the first port the next
    // start tries.
    virtual HRESULT put_ServerPort(LONG port) = 0;
};

COM_INTERFACE_TABLE(IHTTPProxyTranslationApp2, COM_PROPERTY_GET(2, ServerPort, get_ServerPort, 1),
                    COM_PROPERTY_PUT(2, ServerPort, put_ServerPort, 1));

// Local storage for pages soon to be translated. Data is cleared when
// necessary, so retrieval is not guaranteed.
class IVrProxyPageCache : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IVrProxyPageCache, IDispatch, "{CFF7B33D-B5F9-449B-81DA-2C8978CB4367}");
    // By the key part of a page name; E_INVALIDARG when the page is not there.
    virtual HRESULT GetPage(BSTR name, BSTR* pageText, BSTR* charSet, BSTR* url) = 0;
    virtual HRESULT SetPage(BSTR pageText, BSTR charSet, BSTR url, BSTR* name) = 0;
};

COM_INTERFACE_TABLE(IVrProxyPageCache, COM_METHOD(1, GetPage, 4), COM_METHOD(2, SetPage, 4));

inline ServerClass WebTranslatorServerClass() {
    ServerClass c;
    c.clsid = CLSID_WebTranslatorApp;
    c.description = u"Quorin Web Translator Application Class";
    c.progId = u"QnPageProxy.Application";
    c.typeLibrary = LIBID_ProxyServerLib;
    c.appId = APPID_WebTranslator;
    return c;
}
