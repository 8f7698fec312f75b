#pragma once
// One engine description held as its object and its description interface;
// a pair of nulls stands for no engine. Getters throw a failed HRESULT as
// HResultException, E_NOINTERFACE without the interface.

#include "platform/com/comptr.h"
#include "platform/engine/translationengineinfo.h"

#include <string>

class TranslationEngineInfoPtr {
public:
    TranslationEngineInfoPtr() = default;
    // Asks `object` for the description interface; without it the pair
    // holds the object and a null interface.
    explicit TranslationEngineInfoPtr(IDispatch* object);

    bool IsNull() const { return !object_; }
    IDispatch* GetObject() const { return object_.get(); }
    ITranslationEngineInfo* GetInterface() const { return info_.get(); }

    std::u16string GetID() const;
    std::string GetIDA() const;
    std::string GetPreferencesSignature() const;
    std::u16string GetVersion() const;
    std::string GetVersionA() const;
    std::u16string GetLanguagePairName() const;
    std::string GetLanguagePairNameA() const;
    std::u16string GetSourceLanguage() const;
    std::string GetSourceLanguageA() const;
    std::u16string GetTargetLanguage() const;
    std::string GetTargetLanguageA() const;
    std::string GetPreferencesProgID() const;
    std::string GetDictionaryBrowserProgID() const;
    // A new engine object; null when the description gives none.
    ComPtr<IDispatch> CreateEngine() const;

private:
    std::u16string text(HRESULT (ITranslationEngineInfo::*getter)(BSTR*)) const;

    // Released in reverse: the interface, then the object.
    ComPtr<IDispatch> object_;
    ComPtr<ITranslationEngineInfo> info_;
};
