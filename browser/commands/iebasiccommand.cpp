/*
 * Carries out a page command: works out the address at which the web translator serves the
 * browser's page in the command's form, and queues a navigation there. Exec and DoTranslateCommand
 * settle enginePair_ first and then go on to PerformCommand, which uses either the proxy form of
 * the location or a page stored at the web translator. A port not yet there is retried by a timer;
 * a document still loading sets pending_, and the browser's DocumentComplete resumes the work in
 * Invoke. browser_ must be set before that, by SetSite or from the window given to
 * DoTranslateCommand.
 */
#include "browser/commands/iebasiccommand.h"

#include "browser/commands/browserevent.h"
#include "browser/commands/pagealert.h"
#include "browser/commands/pagecacheurls.h"
#include "browser/commands/pagenavigation.h"
#include "browser/commands/pagetext.h"
#include "browser/commands/webtranslatorlink.h"
#include "browser/commands/windowbrowser.h"
#include "browser/infostore/engineoffered.h"
#include "engine/translationenginesuiteowner.h"
#include "framework/ieinfoserver.h"
#include "platform/browser/cookiewindow.h"
#include "platform/browser/serviceprovider.h"
#include "platform/com/activation.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/hresultexception.h"
#include "platform/ui/timers.h"
#include "webproxy/server/httpproxyprefs.h"
#include "webproxy/server/privateurl.h"

#include <cstdio>
#include <map>

namespace {

// The web translator is given ten seconds to bind its port.
constexpr int kPortTries = 100;
constexpr UINT kPortRetryDelay = 100;

// Commands waiting for the port, by timer ID. The ComPtr keeps a command alive until its timer
// fires, even if its creator has let go of it. The map has no lock, so the commands must run on
// one thread.
std::map<UINT_PTR, ComPtr<IEBasicCommand>>& portRetries() {
    static std::map<UINT_PTR, ComPtr<IEBasicCommand>> retries;
    return retries;
}

// The page-cache name of the browser's page: the page stored with its
// frames, or the page the web translator already keeps with its frame
// addresses switched to this command.
std::u16string getPageCacheID(IWebBrowser2* browser, PageCacheIDMunger& munger, int port,
                              const std::u16string& pair, int cookie) {
    ComPtr<IHTMLDocument2> document = GetBrowserDocument(browser);
    if (!document)
        return {};
    ComBstr address;
    // An empty reference means the browser shows the page at its own address, so its markup has to
    // be collected and stored. Otherwise the page already comes from the web translator, and
    // collecting it would store the translator's output as if it were the source.
    const std::u16string reference =
        SUCCEEDED(document->get_URL(address.put())) ? PageCacheRefOf(address.str()) : u"";
    if (reference.empty()) {
        CollectedPage page = CollectPage(*document, munger, port, pair, cookie);
        // A page whose markup could not be read is not sent as an empty one.
        if (page.html.empty())
            return {};
        return StorePage(page.html, page.charset, page.url);
    }
    std::optional<CachedPage> cached = FetchCachedPage(PageCacheIDOf(reference));
    // When the stored page cannot be fetched, or the rewriting below reports false, the existing
    // reference still serves as the name, so the caller gets a usable address rather than a
    // failure.
    if (!cached)
        return reference;
    // The frame addresses inside the stored page carry the pair and command it was stored for.
    // Without the switch the outer page would change its form while its frames kept the old one.
    if (!RewriteCachedFrameURLs(cached->text, MakeEnginePairTag(pair, cookie),
                                munger.MungeProxiedURL(u"")))
        return reference;
    return StorePage(cached->text, cached->charset, cached->url);
}

} // namespace

IEBasicCommand::IEBasicCommand(const PageCommandClass& commandClass) : class_(commandClass) {}

IEBasicCommand::~IEBasicCommand() {
    unadvise();
}

// Command IDs are not looked at: each entry gets the same answer, whatever it asks about. A count
// of zero succeeds even with a null array.
HRESULT IEBasicCommand::QueryStatus(const GUID*, ULONG count, OLECMD* commands, OLECMDTEXT*) {
    if (count && !commands)
        return E_POINTER;
    for (ULONG i = 0; i < count; ++i)
        commands[i].cmdf = OLECMDF_SUPPORTED | (IsEnabled() ? OLECMDF_ENABLED : 0);
    return S_OK;
}

// The pair comes from the information store handed over in the argument. If there is no store, no
// window handle or no answer, the fallback pair stays, and the user is told nothing, unlike in
// settleWindowEnginePair. The document's state is not asked here; PerformCommand finds out when
// collecting the page throws.
HRESULT IEBasicCommand::Exec(const GUID*, DWORD, DWORD, VARIANT* in, VARIANT*) {
    enginePair_ = kFallbackEnginePair;
    ComPtr<IIEInfoServer> store;
    if (in && (in->vt == VT_UNKNOWN || in->vt == VT_DISPATCH) && in->punkVal)
        in->punkVal->QueryInterface(IidOf<IIEInfoServer>, store.putVoid());
    LONG window = 0;
    ComBstr pair;
    if (store && browser_ && SUCCEEDED(browser_->get_HWND(&window)) &&
        SUCCEEDED(store->get_CurrentEnginePair(CookieOfBrowser(browser_.get()), pair.put())))
        enginePair_ = pair.str();
    return PerformCommand();
}

// Needs browser_ set. Unlike Exec it creates the store through COM and returns its errors, so
// enginePair_ changes only on the two paths that return S_OK.
HRESULT IEBasicCommand::settleWindowEnginePair(IDispatch* window) {
    CLSID clsid{};
    ComPtr<IIEInfoServer> store;
    if (HRESULT hr = CLSIDFromProgID(kIEInfoServerProgId, &clsid); FAILED(hr))
        return hr;
    if (HRESULT hr =
            CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IidOf<IIEInfoServer>, store.putVoid());
        FAILED(hr))
        return hr;
    // A browser without a window has no pair of its own.
    LONG handle = 0;
    if (FAILED(browser_->get_HWND(&handle))) {
        enginePair_ = kFallbackEnginePair;
        return S_OK;
    }
    const LONG cookie = CookieOfBrowser(browser_.get());
    LONG valid = 0;
    ComBstr pair;
    if (HRESULT hr = store->IsValidCurrentEnginePair(cookie, &valid); FAILED(hr))
        return hr;
    if (valid != 1) {
        // Without any engine the user learns that, not that the pair is wrong.
        if (!TranslationEngineOffered()) {
            std::fprintf(stderr, "page commands: no translation engine is registered\n");
            AlertOnPage(window, NoEngineMessageW(true));
        } else {
            AlertOnPage(window, u"選択中の言語エンジンが無効な状態です。翻訳を中止します。");
        }
        return E_FAIL;
    }
    if (HRESULT hr = store->get_CurrentEnginePair(cookie, pair.put()); FAILED(hr))
        return hr;
    enginePair_ = pair.str();
    return S_OK;
}

// A browser already known is kept, and the window then serves only for messages. The pair is
// settled before the document is looked at, so an unusable pair is reported even while the page is
// still loading.
HRESULT IEBasicCommand::DoTranslateCommand(IDispatch* curWindowObj) {
    if (!browser_)
        if (HRESULT hr = BrowserOfWindow(curWindowObj, browser_); FAILED(hr))
            return hr;
    if (!browser_)
        return E_FAIL;
    if (HRESULT hr = settleWindowEnginePair(curWindowObj); FAILED(hr))
        return hr;
    ComPtr<IHTMLDocument2> document = GetBrowserDocument(browser_.get());
    if (!document)
        return E_FAIL;
    ComBstr state;
    if (HRESULT hr = document->get_readyState(state.put()); FAILED(hr))
        return hr;
    if (state.str() == u"complete")
        return PerformCommand();
    {
        // pending_ is set before advise, so a DocumentComplete that comes as soon as the object
        // listens finds it set. An object that already listens must not subscribe again.
        std::lock_guard lock(pageLock_);
        pending_ = true;
    }
    return events_ ? S_OK : advise();
}

// Drops an earlier subscription first, because events_ and adviseCookie_ have room for one only; a
// second would leave the first with no cookie to end it by.
HRESULT IEBasicCommand::advise() {
    ComPtr<IConnectionPointContainer> container = browser_.query<IConnectionPointContainer>();
    if (!container)
        return E_POINTER;
    unadvise();
    if (HRESULT hr = container->FindConnectionPoint(DIID_DWebBrowserEvents2, events_.put());
        FAILED(hr))
        return hr;
    return events_->Advise(unknown(), &adviseCookie_);
}

void IEBasicCommand::unadvise() {
    if (events_)
        events_->Unadvise(adviseCookie_);
    events_ = nullptr;
    adviseCookie_ = 0;
}

HRESULT IEBasicCommand::SetSite(IUnknown* site) {
    site_ = site;
    if (!site) {
        // The subscription ends while the browser is still held, and RemoveSitedBrowser needs
        // browser_ too, so the pointer is cleared last.
        unadvise();
        if (browser_ && RemoveSitedBrowser(browser_.get()))
            SetProxyRunning(false);
        browser_ = nullptr;
        return S_OK;
    }
    ComPtr<IServiceProvider> provider;
    if (FAILED(site->QueryInterface(IidOf<IServiceProvider>, provider.putVoid())) || !provider)
        return E_INVALIDARG;
    browser_ = nullptr;
    // A site that offers no browser is accepted all the same. PerformCommand then answers
    // E_INVALIDARG, since browser_ stays null.
    if (FAILED(
            provider->QueryService(SID_SWebBrowserApp, IidOf<IWebBrowser2>, browser_.putVoid())) ||
        !browser_)
        return S_OK;
    // A web translator that cannot be started now is asked again by the
    // next object sited on this browser; nothing is released for it.
    if (AddSitedBrowser(browser_.get()) && FAILED(SetProxyRunning(true)))
        RemoveSitedBrowser(browser_.get());
    return advise();
}

HRESULT IEBasicCommand::GetSite(REFIID iid, void** site) {
    if (!site)
        return E_POINTER;
    *site = nullptr;
    return site_ ? site_->QueryInterface(iid, site) : E_FAIL;
}

HRESULT IEBasicCommand::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == IidOf<IVarnelIREzurelationCommand> || riid == IidOf<IOleCommandTarget> ||
                   riid == IidOf<IObjectWithSite>
               ? S_OK
               : S_FALSE;
}

// Takes the browser's DocumentComplete itself and hands other IDs to the base class. pending_ is
// taken and cleared in one step under the lock, so one request runs once however many completions
// follow.
HRESULT IEBasicCommand::Invoke(DISPID dispId, REFIID riid, LCID lcid, WORD flags,
                               DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                               UINT* argError) {
    if (dispId == DISPID_DOCUMENTCOMPLETE) {
        // A frame's completion is not the page's.
        if (!EventIsAbout(params, browser_.get()))
            return S_OK;
        bool wasPending = false;
        {
            std::lock_guard lock(pageLock_);
            wasPending = std::exchange(pending_, false);
        }
        // Runs outside the lock, because PerformCommand takes pageLock_ itself and a std::mutex
        // cannot be locked twice by one thread. It may set pending_ again if a document is still
        // loading, and the subscription then has to stay.
        if (wasPending)
            PerformCommand();
        // An object the context menu made listens only for its one page.
        if (!site_ && !pending_)
            unadvise();
        return S_OK;
    }
    return DispatchObjectOf::Invoke(dispId, riid, lcid, flags, params, result, excepInfo, argError);
}

std::u16string IEBasicCommand::MungeProxiedURL(const std::u16string& url) {
    return BuildProxiedURL(url, class_.command);
}

std::u16string IEBasicCommand::MungePageCacheID(const std::u16string& name, int port,
                                                const std::u16string& pair, int cookie) {
    return BuildPageCacheURL(name, class_.command, port, pair, cookie);
}

// The same pair and cookie go into the stored page's frame addresses and into the page's own
// address, so that page and frames are asked for alike.
std::u16string IEBasicCommand::MakeNavigationURL(IWebBrowser2* browser, PageCacheIDMunger& munger,
                                                 int port) {
    const LONG cookie = CookieOfBrowser(browser);
    const std::u16string name = getPageCacheID(browser, munger, port, enginePair_, cookie);
    // A page the web translator did not take cannot be shown translated.
    if (name.empty())
        return {};
    return munger.MungePageCacheID(name, port, enginePair_, cookie);
}

// Arms a one-shot timer that runs PerformCommand again. Calls 1 to 100 arm it; call 101 sets the
// count back to 0 and returns false, so a later command starts with a full allowance.
bool IEBasicCommand::retryWhenListening() {
    if (++portTries_ > kPortTries) {
        portTries_ = 0;
        return false;
    }
    const UINT_PTR id = SetTimer(nullptr, 0, kPortRetryDelay, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        auto found = portRetries().find(id);
        if (found == portRetries().end())
            return;
        // The command is moved out and its entry erased before it runs, because PerformCommand may
        // come back here and add a new entry. The local pointer keeps it alive meanwhile.
        ComPtr<IEBasicCommand> command = std::move(found->second);
        portRetries().erase(found);
        command->PerformCommand();
    });
    if (!id)
        return false;
    portRetries()[id] = ComPtr<IEBasicCommand>(this);
    return true;
}

// S_OK means the navigation is queued or the work is put off, not that the browser has moved. The
// pair is checked first because it becomes part of the address.
HRESULT IEBasicCommand::PerformCommand() {
    if (!browser_)
        return E_INVALIDARG;
    if (!EnginePairFitsTag(enginePair_))
        return E_INVALIDARG;
    try {
        std::u16string url;
        const bool proxied = ProxyPrefs::ProxyEnabled();
        // A command that needs no port goes on with 0 and never waits for the web translator. A
        // negative port means there is none yet.
        const int port = proxied || NeedsProxyPort() ? GetProxyPort() : 0;
        if (port < 0)
            return retryWhenListening() ? S_OK : E_FAIL;
        portTries_ = 0;
        if (proxied) {
            ComBstr location;
            if (HRESULT hr = browser_->get_LocationURL(location.put()); FAILED(hr))
                return hr;
            url = LocalhostFormOfURL(MungeProxiedURL(PrivateFormOfURL(location.str())), port);
        } else {
            // Held while the page is read, so an override of MakeNavigationURL must not call
            // PerformCommand. The guard is gone by the time a handler below runs, which lets that
            // handler lock again.
            std::lock_guard lock(pageLock_);
            url = MakeNavigationURL(browser_.get(), *this, port);
        }
        if (url.empty()) {
            std::fprintf(stderr, "page commands: the web translator did not take the page\n");
            return E_FAIL;
        }
        QueueNavigation(browser_.get(), url);
        return S_OK;
    } catch (const HTMLDocumentNotReadyException&) {
        std::lock_guard lock(pageLock_);
        pending_ = true;
        return events_ ? S_OK : advise();
    } catch (...) {
        std::fprintf(stderr, "page commands: the page could not be read\n");
        return E_FAIL;
    }
}

// Finds the page's own address in three ways: an ordinary address is returned unchanged, one in
// the private host form loses its command, and a page-cache address is looked up at the web
// translator.
std::u16string NoTranslatePageCommandTarget::MakeNavigationURL(IWebBrowser2* browser,
                                                               PageCacheIDMunger&, int) {
    ComPtr<IHTMLDocument2> document = GetBrowserDocument(browser);
    ComBstr address;
    if (!document || FAILED(document->get_URL(address.put())))
        return {};
    const std::u16string reference = PageCacheRefOf(address.str());
    if (reference.empty()) {
        const std::u16string privateForm = PrivateFormOfURL(address.str());
        return privateForm == address.str() ? address.str() : StripHostCommand(privateForm);
    }
    // The page's own address, scheme included, as the web translator keeps it.
    if (std::optional<CachedPage> cached = FetchCachedPage(PageCacheIDOf(reference)))
        return cached->url;
    // With the stored page gone, only the reference is left to build the address from, and http is
    // put before it.
    return u"http://" + PageOfCacheRef(address.str());
}
