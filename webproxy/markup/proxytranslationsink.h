#pragma once
// The sink of a translated-only page: the engine writes the translation of
// the page, markup and all, and the filter thread writes it to the browser.

#include "webproxy/markup/proxysinkwithfilterchain.h"

#include "platform/com/dispatchof.h"
#include "platform/engine/translationsink.h"

class ProxyTranslationSink : public ComObject<DispatchOf<ITranslationSink>>,
                             public ProxySinkWithFilterChain {
public:
    ProxyTranslationSink(IUnknown* engine, StopTranslationNotifier* connection)
        : ProxySinkWithFilterChain(engine, connection) {}

    HRESULT WriteCharacters(BSTR text) override;
};
