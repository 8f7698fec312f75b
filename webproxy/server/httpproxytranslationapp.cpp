/*
 * Shares one local ProxyServer among COM clients by counting their starts and stops. put_Running
 * creates the server for the first TRUE and ends it with the FALSE that brings the count to 0, and
 * in between keeps the object registered as the active one. startStopLock_ puts whole starts and
 * stops in order and is taken before runningLock_, which guards the server, count, cookie and
 * first port for short moments. The page calls go straight to the page cache and use neither lock.
 */
#include "webproxy/server/httpproxytranslationapp.h"

#include "framework/appcommodule.h"
#include "platform/com/runningobjects.h"
#include "webproxy/server/httpproxyprefs.h"
#include "webproxy/server/pagecache.h"

namespace {

// A null BSTR gives an empty string. The length comes from the BSTR itself, so zero characters
// inside it are kept.
std::u16string text(BSTR value) {
    return value ? std::u16string(value, SysStringLen(value)) : std::u16string();
}

// The caller of the COM method owns the result and frees it with SysFreeString.
BSTR allocate(const std::u16string& value) {
    return SysAllocStringLen(value.data(), UINT(value.size()));
}

class WebTranslatorClassObject : public ComObject<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (HRESULT hr = BeginCreateInstance(outer, object); FAILED(hr))
            return hr;
        // Hands out the shared object, so each client counts on the same server.
        return HTTPProxyTranslationApp::Instance().QueryInterface(riid, object);
    }
    HRESULT LockServer(BOOL lock) override {
        if (AppComModule* module = AppComModule::Current())
            lock ? module->Lock() : module->Unlock();
        return S_OK;
    }
};

} // namespace

HTTPProxyTranslationApp::~HTTPProxyTranslationApp() {
    std::lock_guard lock(runningLock_);
    server_.reset();
}

HTTPProxyTranslationApp& HTTPProxyTranslationApp::Instance() {
    static HTTPProxyTranslationApp* app = new HTTPProxyTranslationApp();
    return *app;
}

ComPtr<IUnknown> MakeWebTranslatorClassObject() {
    return ComPtr<IUnknown>(MakeComObject<WebTranslatorClassObject>()->unknown());
}

ULONG HTTPProxyTranslationApp::AddRef() {
    if (AppComModule* module = AppComModule::Current())
        module->Lock();
    return ++references_;
}

// Reaching 0 deletes nothing; the count is only reported.
ULONG HTTPProxyTranslationApp::Release() {
    ULONG left = --references_;
    if (AppComModule* module = AppComModule::Current())
        module->Unlock();
    return left;
}

// Leaves the description for the calling thread and gives hr back, so that a caller can report and
// return in one statement.
HRESULT HTTPProxyTranslationApp::failWith(HRESULT hr, const std::u16string& description) {
    SetThreadErrorInfo(IidOf<IHTTPProxyTranslationApp>, u"QnPageProxy.Application", description);
    return hr;
}

HRESULT HTTPProxyTranslationApp::get_Running(LONG* running) {
    if (!running)
        return E_POINTER;
    std::lock_guard lock(runningLock_);
    *running = server_ ? 1 : 0;
    return S_OK;
}

// Any value other than 0 is a start.
HRESULT HTTPProxyTranslationApp::put_Running(LONG running) {
    // Starts and stops one at a time; the running state's own lock is not
    // held across the calls to the bus or a server's end, so that the
    // port and state questions of other callers are answered meanwhile.
    std::lock_guard order(startStopLock_);
    std::unique_ptr<ProxyServer> ended;
    bool announce = false;
    bool withdraw = false;
    bool showIcon = false;
    {
        std::lock_guard lock(runningLock_);
        if (running) {
            if (!server_) {
                try {
                    // A first port of 0 is set, not missing, so it wins over the preference. If
                    // the constructor throws, server_ stays empty and the count below is not
                    // reached.
                    server_ = std::make_unique<ProxyServer>(
                        firstPort_.value_or(int(ProxyPrefs::ProxyBasedTranslationPort())));
                } catch (const ProxyStartFailure& failure) {
                    iconUpdate(false);
                    return failWith(HRESULT_FROM_WIN32(failure.error),
                                    u"The web translator could not listen on 127.0.0.1.");
                }
            }
            ++runningCount_;
            // A cookie of 0 means not registered, so a later TRUE tries again if an earlier
            // registration gave none.
            announce = !activeObjectCookie_;
        } else if (runningCount_ > 0 && --runningCount_ == 0) {
            withdraw = activeObjectCookie_ != 0;
            // From here other callers see a stopped proxy, while the old server ends after the
            // lock is released.
            ended = std::move(server_);
        }
        showIcon = server_ != nullptr;
    }
    if (announce) {
        DWORD cookie = 0;
        // A strong registration holds a reference to this object until it is revoked.
        RegisterActiveObject(unknown(), CLSID_WebTranslatorApp, ACTIVEOBJECT_STRONG, &cookie);
        std::lock_guard lock(runningLock_);
        activeObjectCookie_ = cookie;
    }
    if (withdraw) {
        DWORD cookie = 0;
        {
            std::lock_guard lock(runningLock_);
            // Puts 0 back in the member, so the next start registers anew.
            std::swap(cookie, activeObjectCookie_);
        }
        RevokeActiveObject(cookie, nullptr);
    }
    ended.reset();
    iconUpdate(showIcon);
    return S_OK;
}

HRESULT HTTPProxyTranslationApp::get_ServerPort(LONG* port) {
    if (!port)
        return E_POINTER;
    std::lock_guard lock(runningLock_);
    *port = server_ ? server_->Port() : -1;
    return S_OK;
}

// Zero is refused here, though SetFirstPort takes it.
HRESULT HTTPProxyTranslationApp::put_ServerPort(LONG port) {
    if (port < 1 || port > 65535)
        return failWith(E_INVALIDARG, u"A port is a number from 1 to 65535.");
    std::lock_guard lock(runningLock_);
    if (!server_) {
        firstPort_ = port;
        return S_OK;
    }
    // The lock keeps a concurrent stop from taking the server away during the call. firstPort_ is
    // not changed, so a rebound port does not carry over to the next start.
    int error = server_->Rebind(port);
    if (error)
        return failWith(HRESULT_FROM_WIN32(error),
                        u"The web translator could not listen on that port.");
    return S_OK;
}

// The outputs are written only when the page is found; for an unknown name they stay as the caller
// left them.
HRESULT HTTPProxyTranslationApp::GetPage(BSTR name, BSTR* pageText, BSTR* charSet, BSTR* url) {
    if (!pageText || !charSet || !url)
        return E_POINTER;
    std::u16string foundText, foundCharSet, foundUrl;
    if (!PageCache::Instance().Find(text(name), foundText, foundCharSet, foundUrl))
        return E_INVALIDARG;
    *pageText = allocate(foundText);
    *charSet = allocate(foundCharSet);
    *url = allocate(foundUrl);
    return S_OK;
}

HRESULT HTTPProxyTranslationApp::SetPage(BSTR pageText, BSTR charSet, BSTR url, BSTR* name) {
    if (!name)
        return E_POINTER;
    std::u16string pageName;
    HRESULT hr = PageCache::Instance().Add(text(pageText), text(charSet), text(url), pageName);
    if (FAILED(hr))
        return hr;
    *name = allocate(pageName);
    return S_OK;
}

HRESULT HTTPProxyTranslationApp::InterfaceSupportsErrorInfo(REFIID riid) {
    return SupportsErrorInfoFor<IHTTPProxyTranslationApp, IHTTPProxyTranslationApp2>(riid);
}

LONG HTTPProxyTranslationApp::RunningCount() const {
    std::lock_guard lock(runningLock_);
    return runningCount_;
}

void HTTPProxyTranslationApp::SetFirstPort(int port) {
    std::lock_guard lock(runningLock_);
    firstPort_ = port;
}

// The preference is read only for a running proxy. put_Running calls this with startStopLock_
// held, so the updater must not assign Running itself.
void HTTPProxyTranslationApp::iconUpdate(bool running) {
    if (iconUpdater)
        iconUpdater(running && ProxyPrefs::TaskBarIcon());
}
