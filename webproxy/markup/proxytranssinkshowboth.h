#pragma once
// The sink of a both-languages page: as the translated-only sink, with the
// formatter that puts each block of the page's own text before its
// translation right after the tokenizer of the engine's output. The page's
// source is handed over by the request's handler; the filter thread starts
// once it has the source and the socket.

#include "webproxy/markup/proxyshowbothformatter.h"
#include "webproxy/markup/proxysinkwithfilterchain.h"

#include "platform/com/dispatchof.h"
#include "platform/com/stream.h"
#include "platform/engine/translationsink.h"

class ProxyTransSinkShowBoth : public ComObject<DispatchOf<ITranslationSink>>,
                               public ProxySinkWithFilterChain {
public:
    // Asks the engine which language it translates into.
    ProxyTransSinkShowBoth(IUnknown* engine, StopTranslationNotifier* connection);
    ~ProxyTransSinkShowBoth() override;

    HRESULT WriteCharacters(BSTR text) override;
    // The source that serves IProxyTranslationSource, for the filter thread.
    // Throws the HRESULT of a failure.
    void HandOverSource(IUnknown* source);

protected:
    Producer* ExtendChain(Producer* tokenizer) override;
    void StartFilterThread() override;
    void OnFilterThreadStart() override;

private:
    ComPtr<IStream> sourceStream_;
    ComPtr<IProxyTranslationSource> source_;
    ProxyShowBothFormatter formatter_;
};
