/*
 * Looks up the engine pair through a second, lazily made connection, while the first is just held.
 */
#include "panel/enginepairstore.h"

#include "platform/com/activation.h"
#include "platform/com/combstr.h"

namespace {

ComPtr<IIEInfoServer> connect() {
    CLSID clsid{};
    ComPtr<IIEInfoServer> store;
    if (SUCCEEDED(CLSIDFromProgID(kIEInfoServerProgId, &clsid)))
        CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IidOf<IIEInfoServer>, store.putVoid());
    return store;
}

} // namespace

EnginePairStore::EnginePairStore() : keptRunning_(connect()) {}

std::u16string EnginePairStore::CurrentEnginePair(LONG cookie) {
    if (!keptRunning_)
        return {};
    // A failed attempt leaves this null, so the next question tries again; the first connection is
    // never retried.
    if (!asked_)
        asked_ = connect();
    ComBstr pair;
    if (!asked_ || FAILED(asked_->get_CurrentEnginePair(cookie, pair.put())))
        return {};
    return pair.str();
}
