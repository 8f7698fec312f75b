/*
 * Brings the page's source to the filter thread and sets the formatter into the chain there.
 * HandOverSource marshals the source into a stream, and OnFilterThreadStart takes it out again
 * before ExtendChain needs it. Socket and source may come in either order: each tries to start the
 * thread, which starts only when both are there.
 */
#include "webproxy/markup/proxytranssinkshowboth.h"

#include "webproxy/markup/callbackfailure.h"

#include "engine/enginelanguages.h"
#include "platform/com/hresultexception.h"
#include "platform/com/interthreadmarshal.h"

ProxyTransSinkShowBoth::ProxyTransSinkShowBoth(IUnknown* engine,
                                               StopTranslationNotifier* connection)
    : ProxySinkWithFilterChain(engine, connection) {
    try {
        ComPtr<IDispatch> dispatch;
        if (engine_)
            engine_.queryInterface(dispatch);
        formatter_.SetTargetLanguage(GetTargetLanguageOfEngine(EngineGenerations(dispatch.get())));
    } catch (...) {
        // An engine that cannot tell gets the general scheme.
    }
}

ProxyTransSinkShowBoth::~ProxyTransSinkShowBoth() {
    // The base destructor does this too, but only after formatter_ and source_, which the filter
    // thread uses, are destroyed.
    EndOfText();
    WaitForFilterThread();
    // A stream still held was never unmarshalled, and its marshal data keeps a reference to the
    // source until released.
    if (sourceStream_)
        CoReleaseMarshalData(sourceStream_.get());
}

HRESULT ProxyTransSinkShowBoth::WriteCharacters(BSTR text) {
    try {
        // A null BSTR has length 0 and counts as empty text.
        WriteText(std::u16string_view(text ? text : u"", SysStringLen(text)));
        return S_OK;
    } catch (...) {
        return CallbackFailure();
    }
}

void ProxyTransSinkShowBoth::HandOverSource(IUnknown* source) {
    ComPtr<IDispatch> dispatch;
    ThrowIfFailed(ComPtr<IUnknown>(source).queryInterface(dispatch));
    ThrowIfFailed(
        CoMarshalInterThreadInterfaceInStream(IID_IDispatch, dispatch.get(), sourceStream_.put()));
    StartFilterThread();
}

void ProxyTransSinkShowBoth::StartFilterThread() {
    if (sourceStream_)
        ProxySinkWithFilterChain::StartFilterThread();
}

void ProxyTransSinkShowBoth::OnFilterThreadStart() {
    ComPtr<IDispatch> dispatch;
    ThrowIfFailed(
        CoGetInterfaceAndReleaseStream(sourceStream_.detach(), IID_IDispatch, dispatch.putVoid()));
    source_ = dispatch.query<IProxyTranslationSource>();
    if (!source_)
        throw HResultException(E_NOINTERFACE);
    formatter_.SourceProducer().SetSource(source_.get());
}

Producer* ProxyTransSinkShowBoth::ExtendChain(Producer* tokenizer) {
    formatter_.SetSource(tokenizer);
    formatter_.SetTokenIdSource(&ids_);
    formatter_.SetTextStore(&store_);
    formatter_.SourceProducer().SetSource(source_.get());
    return &formatter_;
}
