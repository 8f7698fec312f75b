#pragma once
// The sink of a translated-only page: the engine writes the translation of
// the page, markup and all, and the filter thread writes it to the browser.
// An engine faster than the browser waits once a bounded piece of its
// output is held.

#include "webproxy/markup/proxysinkwithfilterchain.h"

#include "platform/com/dispatchof.h"
#include "platform/engine/translationsink.h"

class ProxyTranslationSink : public ComObject<DispatchOf<ITranslationSink>>,
                             public ProxySinkWithFilterChain {
public:
    static constexpr size_t kMostHeldOutput = 64 * 1024;

    ProxyTranslationSink(IUnknown* engine, StopTranslationNotifier* connection)
        : ProxySinkWithFilterChain(engine, connection) {
        SetMostHeldOutput(kMostHeldOutput);
    }

    HRESULT WriteCharacters(BSTR text) override;
};
