/*
 * Builds the window tree that bands expect around a browser object, creates the bands named in the
 * registry, and gives each a BandSite leading to that browser and window. Toolbar bands are made
 * together by LoadBands, while explorer bars are made on demand by showBar and then reused by
 * class id. EnableBars connects the bars' pages to BarPanels and belongs before any bar is shown.
 * Close and the destructor both end in unsiteBands, which empties the lists, so the second of them
 * finds nothing left to do.
 */
#include "platform/browser/host/browserframe.h"

#include "platform/browser/bandinterfaces.h"
#include "platform/browser/host/bandsite.h"
#include "platform/browser/toolbarcontrol.h"
#include "platform/com/activation.h"
#include "platform/registry/registry.h"

#include <optional>

namespace {

constexpr const char16_t* kBandsKey = u"Software\\Microsoft\\Internet Explorer\\Toolbar";
// The component categories of explorer bars.
constexpr const char16_t* kHorizontalBars = u"{00021494-0000-0000-C000-000000000046}";
constexpr const char16_t* kVerticalBars = u"{00021493-0000-0000-C000-000000000046}";
constexpr int kVerticalBarPage = 210;

LRESULT frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

void registerFrameClasses() {
    // A static local runs its initializer once in the process, so later frames don't register the
    // classes again.
    static const bool registered = [] {
        for (const char* name : {"IEFrame", "InternetToolbarHost", "ReBarWindow32"}) {
            WNDCLASSA windowClass{0, frameProcedure, name};
            RegisterClassA(&windowClass);
        }
        return true;
    }();
    (void)registered;
}

std::vector<CLSID> offeredBands() {
    std::vector<CLSID> bands;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kBandsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return bands;
    for (DWORD index = 0;; ++index) {
        WCHAR name[256] = {};
        // RegEnumValueW overwrites the length with that of the name it returns, so it has to be
        // set to the buffer size again on each turn.
        DWORD length = 256;
        if (RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        CLSID clsid{};
        // The class id is the value's name; its data is not read. Names that aren't GUIDs are
        // skipped.
        if (GuidFromString(std::u16string_view(name, length), &clsid))
            bands.push_back(clsid);
    }
    RegCloseKey(key);
    return bands;
}

// The first class registered as implementing the category.
std::optional<CLSID> classOfCategory(const char16_t* category) {
    HKEY classes = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, KEY_READ, &classes) != ERROR_SUCCESS)
        return std::nullopt;
    std::optional<CLSID> found;
    for (DWORD index = 0; !found; ++index) {
        WCHAR name[64] = {};
        DWORD length = 64;
        if (RegEnumKeyExW(classes, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        // A class belongs to the category if this key exists under its id; it is opened just to
        // test that. The search stops at the first match in registry order.
        const std::u16string key =
            std::u16string(name, length) + u"\\Implemented Categories\\" + category;
        HKEY implemented = nullptr;
        CLSID clsid{};
        if (RegOpenKeyExW(classes, key.c_str(), 0, KEY_READ, &implemented) != ERROR_SUCCESS)
            continue;
        RegCloseKey(implemented);
        if (GuidFromString(std::u16string_view(name, length), &clsid))
            found = clsid;
    }
    RegCloseKey(classes);
    return found;
}

} // namespace

BrowserFrame::BrowserFrame(BrowserRequestsPtr requests, const FrameHandles& handles, int tab,
                           MenuPresenter menus)
    : handles_(handles),
      browser_(MakeComObject<HostBrowser>(std::move(requests), handles.top, tab)) {
    // The classes must exist before the windows, and each parent before its child: top, then
    // toolbar host, then site.
    registerFrameClasses();
    CreateWindowAt(handles.top, 0, "IEFrame", WS_VISIBLE, nullptr);
    CreateWindowAt(handles.toolbarHost, 0, "InternetToolbarHost", WS_CHILD | WS_VISIBLE,
                   handles.top);
    CreateWindowAt(handles.site, 0, "ReBarWindow32", WS_CHILD | WS_VISIBLE, handles.toolbarHost);
    SetMenuPresenter(handles.top, std::move(menus));
}

BrowserFrame::~BrowserFrame() {
    // Bands are let go while the browser and windows they may call on still exist. The presenter
    // set by EnableBars captures this frame, so it has to be removed before the frame is gone.
    unsiteBands(false);
    browser_->Disconnect();
    RemoveHostedBrowserPresenter(handles_.top);
    RemoveMenuPresenter(handles_.top);
    DestroyWindow(handles_.top);
}

void BrowserFrame::LoadBands() {
    for (const CLSID& clsid : offeredBands()) {
        ComPtr<IObjectWithSite> band;
        // A band that can't be created is passed over, so one broken registration doesn't keep the
        // others from loading.
        if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<IObjectWithSite>,
                                    band.putVoid())) ||
            !band)
            continue;
        ComPtr<BandSite> site = MakeComObject<BandSite>(browser_.get(), handles_.site);
        // The site comes before ShowDW, so a band can already reach its browser and parent window
        // when it is shown. One that refuses its site is dropped and never enters bands_.
        if (FAILED(band->SetSite(site->unknown())))
            continue;
        if (ComPtr<IDockingWindow> docking = band.query<IDockingWindow>())
            docking->ShowDW(TRUE);
        bands_.push_back(ComPtr<IUnknown>(band.get()));
    }
}

void BrowserFrame::EnableBars(BrowserRequestsPtr requests, qint64 window) {
    bars_ = std::make_unique<BarPanels>(std::move(requests), window);
    // The panels are made first because this callback uses them without a check. It hands a
    // request to show a page in a band's window to BarPanels::Create.
    SetHostedBrowserPresenter(handles_.top, [this](HWND host, const std::u16string& url,
                                                   IDispatch* external, IWebBrowser2** browser) {
        return bars_->Create(host, url, external, browser);
    });
    browser_->SetBarShower([this](const CLSID& clsid) { return showBar(clsid); });
}

HRESULT BrowserFrame::ShowBarOfPage(int page) {
    // Page 210 looks for a vertical bar and page 202, for example, for a horizontal one. With no
    // class registered the caller gets REGDB_E_CLASSNOTREG.
    const std::optional<CLSID> bar =
        classOfCategory(page == kVerticalBarPage ? kVerticalBars : kHorizontalBars);
    return bar ? showBar(*bar) : REGDB_E_CLASSNOTREG;
}

HRESULT BrowserFrame::showBar(const CLSID& clsid) {
    // A bar is made once for each class id; asking again shows the existing one, together with its
    // page.
    for (auto& [shown, bar] : explorerBars_)
        if (shown == clsid) {
            ComPtr<IDockingWindow> docking = bar.query<IDockingWindow>();
            if (!docking)
                return E_NOINTERFACE;
            // Its page comes back into the side panel too.
            HWND window = nullptr;
            if (SUCCEEDED(docking->GetWindow(&window)))
                if (const int page = bars_->PageOfWindow(window))
                    bars_->Show(page);
            return docking->ShowDW(TRUE);
        }
    ComPtr<IObjectWithSite> bar;
    if (HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<IObjectWithSite>,
                                      bar.putVoid());
        FAILED(hr) || !bar)
        return FAILED(hr) ? hr : E_NOINTERFACE;
    ComPtr<BandSite> site = MakeComObject<BandSite>(browser_.get(), handles_.site);
    if (HRESULT hr = bar->SetSite(site->unknown()); FAILED(hr))
        return hr;
    // Stored before it is shown, so a bar whose ShowDW fails is still kept, is tried again by the
    // next call and is unsited at the end.
    explorerBars_.emplace_back(clsid, ComPtr<IUnknown>(bar.get()));
    if (ComPtr<IDockingWindow> docking = bar.query<IDockingWindow>())
        return docking->ShowDW(TRUE);
    return S_OK;
}

void BrowserFrame::ShowBands() {
    for (ComPtr<IUnknown>& band : bands_)
        if (ComPtr<IDockingWindow> docking = band.query<IDockingWindow>())
            docking->ShowDW(TRUE);
}

void BrowserFrame::Close() {
    // The quit event goes out while the bands are still sited and can react to it.
    browser_->FireQuit();
    unsiteBands(true);
}

void BrowserFrame::unsiteBands(bool closing) {
    // The list is moved out first, so bands_ is already empty while bands run their own closing
    // code.
    std::vector<ComPtr<IUnknown>> bands = std::move(bands_);
    // An explorer bar's window and page go with it.
    for (auto& [clsid, bar] : explorerBars_) {
        // Explorer bars are closed even when the browser window stays open, unlike toolbar bands,
        // which are closed only if `closing` is set.
        if (ComPtr<IDockingWindow> docking = bar.query<IDockingWindow>())
            docking->CloseDW(0);
        bands.push_back(std::move(bar));
    }
    explorerBars_.clear();
    for (ComPtr<IUnknown>& band : bands) {
        if (closing)
            if (ComPtr<IDockingWindow> docking = band.query<IDockingWindow>())
                docking->CloseDW(0);
        // Comes after CloseDW, so that a band still has its site while it closes.
        if (ComPtr<IObjectWithSite> sited = band.query<IObjectWithSite>())
            sited->SetSite(nullptr);
    }
}

std::vector<HWND> BrowserFrame::Toolbars() const {
    std::vector<HWND> toolbars;
    // Walks the direct children of the site window; a toolbar nested deeper in a band's own window
    // isn't found.
    for (HWND child = GetWindow(handles_.site, GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT))
        if (IsToolbarWindow(child))
            toolbars.push_back(child);
    return toolbars;
}
