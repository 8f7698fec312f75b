/*
 * Holds one EngineVersion and serves it through ITranslationEngineInfo, down to making the engine
 * that belongs to it.
 */
#pragma once
// The description of one engine version for one pair.

#include "platform/engine/standin/catalog.h"
#include "platform/engine/standin/standinobject.h"
#include "platform/engine/translationengineinfo.h"

class EngineInfoObject : public StandInObject<ITranslationEngineInfo> {
public:
    explicit EngineInfoObject(EngineVersion version) : version_(std::move(version)) {}

    HRESULT GetID(BSTR* id) override;
    HRESULT GetPreferencesSignature(BSTR* signature) override;
    HRESULT GetVersion(BSTR* version) override;
    HRESULT GetLanguagePairName(BSTR* pair) override;
    HRESULT GetSourceLanguage(BSTR* language) override;
    HRESULT GetTargetLanguage(BSTR* language) override;
    HRESULT GetPreferencesProgID(BSTR* progId) override;
    HRESULT GetDictionaryBrowserProgID(BSTR* progId) override;
    HRESULT CreateEngine(IDispatch** engine) override;

private:
    // Set by the constructor; the getters and CreateEngine only read it.
    EngineVersion version_;
};
