/*
 * Runs the toolbar buttons as one class whose behaviour is set by a ToolButtonKind record. SetSite
 * must come first, since it obtains the browser that a press acts on. A press arrives in Exec,
 * which shows the bar whose CLSID the kind points to, or opens the help pages if that pointer is
 * null. Without a browser a press still reports success and does nothing.
 */
#include "browser/bar/toolbuttons.h"

#include "browser/bar/translationband.h"
#include "platform/browser/serviceprovider.h"
#include "platform/com/comvariant.h"
#include "platform/com/inprocserver.h"

const ToolButtonKind kHorizontalBarButton{MakeGuid("{DE985B82-E83B-4416-866C-83B9557A715E}"),
                                          MakeGuid("{3B437DF2-1CF4-45B8-9B97-B82780EC5375}"),
                                          u"QnBrowserBand.TranslationHToolButton",
                                          u"TranslationHToolButton Class", &kHorizontalBand.clsid};
const ToolButtonKind kVerticalBarButton{MakeGuid("{DE985B83-E83B-4416-866C-83B9557A715E}"),
                                        MakeGuid("{3B437DF4-1CF4-45B8-9B97-B82780EC5375}"),
                                        u"QnBrowserBand.TranslationVToolButton",
                                        u"TranslationVToolButton Class", &kVerticalBand.clsid};
const ToolButtonKind kHelpButton{MakeGuid("{DE985B85-E83B-4416-866C-83B9557A715E}"),
                                 MakeGuid("{3B437DF6-1CF4-45B8-9B97-B82780EC5375}"),
                                 u"QnBrowserBand.HelpToolButton", u"HelpToolButton Class", nullptr};

// The kind's own interface ID differs from button to button and is known only at run time, so it
// is answered here with the IDispatch pointer. Other IDs go to the base class.
HRESULT ToolButton::QueryInterface(REFIID riid, void** object) {
    if (object && riid == kind_.iid) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    return ComObject::QueryInterface(riid, object);
}

HRESULT ToolButton::SetSite(IUnknown* site) {
    site_ = ComPtr<IUnknown>(site);
    // The old browser is dropped before the new site is asked, so a null site, or one without the
    // service, leaves the button with no browser and not with a stale one.
    browser_.reset();
    if (ComPtr<IServiceProvider> services = site_ ? site_.query<IServiceProvider>() : nullptr)
        services->QueryService(SID_SWebBrowserApp, IidOf<IWebBrowser2>, browser_.putVoid());
    return S_OK;
}

HRESULT ToolButton::GetSite(REFIID iid, void** site) {
    if (!site)
        return E_POINTER;
    *site = nullptr;
    return site_ ? site_->QueryInterface(iid, site) : E_FAIL;
}

HRESULT ToolButton::QueryStatus(const GUID*, ULONG count, OLECMD* commands, OLECMDTEXT*) {
    if (count > 0 && commands)
        commands[0].cmdf = OLECMDF_ENABLED;
    return S_OK;
}

// Every press shows the bar (or the help); a second press leaves it shown.
HRESULT ToolButton::Exec(const GUID*, DWORD, DWORD, VARIANT* in, VARIANT*) {
    // A press may bring the info server as its argument. It replaces the kept one only if the
    // object really offers that interface; otherwise the store from an earlier press stays.
    if (in && (in->vt == VT_UNKNOWN || in->vt == VT_DISPATCH) && in->punkVal) {
        ComPtr<IIEInfoServer> store;
        if (SUCCEEDED(in->punkVal->QueryInterface(IidOf<IIEInfoServer>, store.putVoid())) && store)
            store_ = std::move(store);
    }
    if (kind_.bar)
        showBar(GuidToString(*kind_.bar));
    else
        openHelp();
    return S_OK;
}

void ToolButton::showBar(const std::u16string& clsid) {
    if (clsid.empty() || !browser_)
        return;
    ComVariant bar{std::u16string_view(clsid)};
    ComVariant show(true);
    ComVariant size;
    browser_->ShowBrowserBar(&bar, &show, &size);
}

void ToolButton::openHelp() {
    if (!browser_)
        return;
    const std::u16string module = ModulePathOf(reinterpret_cast<const void*>(&kHelpButton));
    const size_t slash = module.rfind(u'/');
    const std::u16string folder = slash == std::u16string::npos ? module : module.substr(0, slash);
    ComVariant address{std::u16string_view(u"file://" + folder + u"/HelpIE/Index.htm")};
    ComVariant empty;
    browser_->Navigate2(&address, &empty, &empty, &empty, &empty);
}
