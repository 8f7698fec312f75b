#pragma once
// The web translator's one COM object: it starts and stops the local proxy
// (counted, so several clients can share it), tells its port, and keeps
// pages for translation in the page cache.

#include "platform/com/dispatchof.h"
#include "platform/com/errorinfo.h"
#include "webproxy/server/proxyinterfaces.h"
#include "webproxy/server/proxyserver.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class HTTPProxyTranslationApp
    : public DispatchObjectOf<IHTTPProxyTranslationApp2, IVrProxyPageCache, ISupportErrorInfo> {
public:
    HTTPProxyTranslationApp() = default;
    ~HTTPProxyTranslationApp() override;

    // The program's object; it lives until the process ends.
    static HTTPProxyTranslationApp& Instance();

    // References count as locks of the program's COM module (when there is
    // one); the object is never deleted through them.
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT get_Running(LONG* running) override;
    // TRUE starts the proxy (or counts one more client of it); a proxy that
    // cannot listen is reported as an error and not counted. FALSE balances
    // a TRUE; the last one stops the proxy. Unbalanced FALSEs are ignored.
    HRESULT put_Running(LONG running) override;
    HRESULT get_ServerPort(LONG* port) override;
    // Rebinds a running proxy (an error leaves it where it was); while
    // stopped, the first port the next start tries, in place of the port
    // of the options. 1 to 65535.
    HRESULT put_ServerPort(LONG port) override;
    HRESULT GetPage(BSTR name, BSTR* pageText, BSTR* charSet, BSTR* url) override;
    HRESULT SetPage(BSTR pageText, BSTR charSet, BSTR url, BSTR* name) override;
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

    LONG RunningCount() const;
    // Told, after each Running assignment, whether the icon shows.
    std::function<void(bool)> iconUpdater;
    // The first port a start tries (0: one the system chooses), in place
    // of the port of the options.
    void SetFirstPort(int port);

private:
    HRESULT failWith(HRESULT hr, const std::u16string& description);
    // Tells the icon updater whether the icon shows for a running state.
    void iconUpdate(bool running);

    std::atomic<ULONG> references_{0};
    std::mutex startStopLock_;
    mutable std::mutex runningLock_;
    std::unique_ptr<ProxyServer> server_;
    LONG runningCount_ = 0;
    DWORD activeObjectCookie_ = 0;
    // Unset: the port of the options ("ProxyBasedTranslationPort").
    std::optional<int> firstPort_;
};

// Makes every creation request answer the program's one object.
ComPtr<IUnknown> MakeWebTranslatorClassObject();
