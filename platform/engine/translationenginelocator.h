#pragma once
// The engine locator: the outside object that lists the installed language
// pairs and engines and gives their descriptions.

#include "platform/com/interfacetable.h"
#include "platform/com/variant.h"

// The locator's class; created for IDispatch, then asked for the locator interface.
inline constexpr CLSID CLSID_TranslationEngineLocator =
    MakeGuid("{AF038340-EA1F-4E04-BB88-C61B255876F4}");

// Slots 10, 12 and 13 are not used by the suite.
class ITranslationEngineLocator : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ITranslationEngineLocator, IDispatch,
                         "{CFF7B35F-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7. `usable` 1: the pairs that can be used; 0: those that are not
    // cross-engine pairs. VT_ARRAY | VT_BSTR.
    virtual HRESULT GetPairNames(LONG usable, VARIANT* names) = 0;
    // Slots 8 and 9: language names, VT_ARRAY | VT_BSTR.
    virtual HRESULT GetSourceLanguageNames(LONG usable, VARIANT* names) = 0;
    virtual HRESULT GetTargetLanguageNames(LONG usable, VARIANT* names) = 0;
    // Slot 11. The first name is the pair's default engine.
    virtual HRESULT GetEngineNamesForPair(BSTR pair, LONG usable, VARIANT* names) = 0;
    // Slot 14. Every installed version: VT_ARRAY | VT_DISPATCH of descriptions.
    virtual HRESULT GetEngineInfosByName(BSTR engine, VARIANT* infos) = 0;
    // Slot 15. The latest version's description.
    virtual HRESULT GetEngineInfoByName(BSTR engine, IDispatch** info) = 0;
};

COM_INTERFACE_TABLE(ITranslationEngineLocator, COM_METHOD(1, GetPairNames, 2),
                    COM_METHOD(2, GetSourceLanguageNames, 2),
                    COM_METHOD(3, GetTargetLanguageNames, 2),
                    COM_METHOD(4, GetEngineNamesForPair, 3), COM_METHOD(5, GetEngineInfosByName, 2),
                    COM_METHOD(6, GetEngineInfoByName, 2));
