/*
 * Picks one interface of an engine at construction and sends the preference calls through it. The
 * constructor stops at the first interface the engine gives, and onNewest tests the same members
 * in the same order for each call. A null engine leaves them unset, so the calls throw instead of
 * using a null pointer.
 */
#include "engine/enginegenerations.h"

#include "platform/com/hresultexception.h"

namespace {

// Calls `call` on the generation that is set.
template <class Call> HRESULT onNewest(const EngineGenerations& g, Call call) {
    // `call` takes its argument as auto&, so it is compiled separately for each interface type.
    if (g.engine3)
        return call(*g.engine3);
    if (g.engine2)
        return call(*g.engine2);
    if (g.engine1)
        return call(*g.engine1);
    return E_NOINTERFACE;
}

} // namespace

EngineGenerations::EngineGenerations(IDispatch* object) : engine(object) {
    if (!engine)
        return;
    // The && stops at the first success, which keeps at most one generation set.
    if (FAILED(engine.queryInterface(engine3)) && FAILED(engine.queryInterface(engine2)))
        engine.queryInterface(engine1);
}

ComPtr<IDispatch> EngineGenerations::CreatePreferences() const {
    ComPtr<IDispatch> options;
    ThrowIfFailed(onNewest(
        *this, [&](auto& generation) { return generation.CreatePreferences(options.put()); }));
    // The oldest generation's object is asked for IDispatch again.
    if (!engine3 && !engine2 && options)
        return options.query<IDispatch>();
    return options;
}

void EngineGenerations::SetPreferences(IDispatch* options) const {
    ThrowIfFailed(
        onNewest(*this, [&](auto& generation) { return generation.SetPreferences(options); }));
}

ComPtr<IDispatch> EngineGenerations::GetPreferences() const {
    ComPtr<IDispatch> options;
    ThrowIfFailed(onNewest(
        *this, [&](auto& generation) { return generation.GetPreferences(options.put()); }));
    return options;
}
