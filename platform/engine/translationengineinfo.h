#pragma once
// An engine description: one version of one engine for one language pair.

#include "platform/com/interfacetable.h"

// Slots 9, 11, 15 and 18 to 20 are not used by the suite.
class ITranslationEngineInfo : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ITranslationEngineInfo, IDispatch,
                         "{CFF7B360-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7: stable and unique; also the name of the engine's stored configuration.
    virtual HRESULT GetID(BSTR* id) = 0;
    // Slot 8: equal for engines whose stored options fit each other.
    virtual HRESULT GetPreferencesSignature(BSTR* signature) = 0;
    // Slot 10.
    virtual HRESULT GetVersion(BSTR* version) = 0;
    // Slots 12 to 14.
    virtual HRESULT GetLanguagePairName(BSTR* pair) = 0;
    virtual HRESULT GetSourceLanguage(BSTR* language) = 0;
    virtual HRESULT GetTargetLanguage(BSTR* language) = 0;
    // Slot 16: the options editor's ProgID, empty when the engine has none.
    virtual HRESULT GetPreferencesProgID(BSTR* progId) = 0;
    // Slot 17: the dictionary browser's ProgID, empty when there is none.
    virtual HRESULT GetDictionaryBrowserProgID(BSTR* progId) = 0;
    // Slot 21: a new engine each time; null when it cannot start.
    virtual HRESULT CreateEngine(IDispatch** engine) = 0;
};

COM_INTERFACE_TABLE(ITranslationEngineInfo, COM_METHOD(1, GetID, 1),
                    COM_METHOD(2, GetPreferencesSignature, 1), COM_METHOD(3, GetVersion, 1),
                    COM_METHOD(4, GetLanguagePairName, 1), COM_METHOD(5, GetSourceLanguage, 1),
                    COM_METHOD(6, GetTargetLanguage, 1), COM_METHOD(7, GetPreferencesProgID, 1),
                    COM_METHOD(8, GetDictionaryBrowserProgID, 1), COM_METHOD(9, CreateEngine, 1));
