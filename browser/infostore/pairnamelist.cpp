/*
 * Creates the engine locator and turns its pair names, which arrive in a variant, into a list; COM
 * failures become HResultException.
 */
#include "browser/infostore/pairnamelist.h"

#include "engine/locatorarrays.h"
#include "platform/com/activation.h"
#include "platform/com/comvariant.h"
#include "platform/com/hresultexception.h"

ComPtr<ITranslationEngineLocator> CreatePairLocator() {
    ComPtr<ITranslationEngineLocator> locator;
    ThrowIfFailed(CoCreateInstance(CLSID_TranslationEngineLocator, nullptr, CLSCTX_ALL,
                                   IidOf<ITranslationEngineLocator>, locator.putVoid()));
    // Covers an activation that reports success but hands back no pointer, so callers get a
    // locator or an exception.
    if (!locator)
        throw HResultException(E_NOINTERFACE);
    return locator;
}

std::vector<std::u16string> GetPairNameList(ITranslationEngineLocator* locator, LONG flag) {
    if (!locator)
        throw HResultException(E_NOINTERFACE);
    ComVariant names;
    ThrowIfFailed(locator->GetPairNames(flag, names.put()));
    return StringListFromVariant(names);
}
