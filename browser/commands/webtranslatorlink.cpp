/*
 * Each call here starts from the ProgID again: it activates the proxy application, asks it for the
 * interface it needs, makes one call and lets the reference go. No proxy is kept between calls, so
 * there is no shared state to guard. CreateProxyApplication throws its failures, while the calls
 * built on webTranslator turn them into a plain failure value.
 */
#include "browser/commands/webtranslatorlink.h"

#include "platform/com/activation.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"
#include "webproxy/server/privateurl.h"
#include "webproxy/server/proxyinterfaces.h"

namespace {

constexpr const char16_t* kWebTranslatorProgId = u"QnPageProxy.Application";

// A thrown HRESULT ends here as null, so the callers have one pointer to test and lose the reason
// for the failure.
template <class Interface> ComPtr<Interface> webTranslator() {
    try {
        return CreateProxyApplication().query<Interface>();
    } catch (const HResultException&) {
        return nullptr;
    }
}

} // namespace

ComPtr<IDispatch> CreateProxyApplication() {
    CLSID clsid{};
    ThrowIfFailed(CLSIDFromProgID(kWebTranslatorProgId, &clsid));
    ComPtr<IDispatch> application;
    // CLSCTX_LOCAL_SERVER admits a server in another process, never a DLL loaded into this one.
    ThrowIfFailed(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                   application.putVoid()));
    // A success code that brings no object is turned into a failure, so callers never receive
    // null.
    if (!application)
        throw HResultException(E_FAIL);
    return application;
}

HRESULT SetProxyRunning(bool run) {
    ComPtr<IHTTPProxyTranslationApp> application = webTranslator<IHTTPProxyTranslationApp>();
    return application ? application->put_Running(run ? 1 : 0) : E_FAIL;
}

int GetProxyPort() {
    ComPtr<IHTTPProxyTranslationApp2> application = webTranslator<IHTTPProxyTranslationApp2>();
    LONG port = -1;
    if (!application || FAILED(application->get_ServerPort(&port)))
        return -1;
    return port;
}

std::u16string StorePage(const std::u16string& text, const std::u16string& charset,
                         const std::u16string& url) {
    ComPtr<IVrProxyPageCache> cache = webTranslator<IVrProxyPageCache>();
    ComBstr name;
    // The cache is given what AfterLastBarW makes of the url, not the url as passed in.
    if (!cache || FAILED(cache->SetPage(ComBstr(text).get(), ComBstr(charset).get(),
                                        ComBstr(AfterLastBarW(url)).get(), name.put())))
        return {};
    return name.str();
}

std::optional<CachedPage> FetchCachedPage(const std::u16string& id) {
    ComPtr<IVrProxyPageCache> cache = webTranslator<IVrProxyPageCache>();
    ComBstr text, charset, url;
    // An empty text counts as no page even when GetPage succeeds.
    if (!cache || FAILED(cache->GetPage(ComBstr(id).get(), text.put(), charset.put(), url.put())) ||
        text.str().empty())
        return std::nullopt;
    return CachedPage{text.str(), charset.str(), url.str()};
}
