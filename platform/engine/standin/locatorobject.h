#pragma once
// The stand-in's engine locator.

#include "platform/engine/standin/standinobject.h"
#include "platform/engine/translationenginelocator.h"

class LocatorObject : public StandInObject<ITranslationEngineLocator> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override;

    HRESULT GetPairNames(LONG usable, VARIANT* names) override;
    HRESULT GetSourceLanguageNames(LONG usable, VARIANT* names) override;
    HRESULT GetTargetLanguageNames(LONG usable, VARIANT* names) override;
    HRESULT GetEngineNamesForPair(BSTR pair, LONG usable, VARIANT* names) override;
    HRESULT GetEngineInfosByName(BSTR engine, VARIANT* infos) override;
    HRESULT GetEngineInfoByName(BSTR engine, IDispatch** info) override;
};
