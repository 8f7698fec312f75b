/*
 * Wraps one engine description so that callers get strings and engine objects instead of HRESULTs
 * and out-parameters. The string getters go through text(), which takes the interface method as a
 * member pointer; the narrow ones convert its wide result. Nothing is cached, so each getter call
 * asks the description again.
 */
#include "engine/translationengineinfoptr.h"

#include "framework/textconversions.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"

TranslationEngineInfoPtr::TranslationEngineInfoPtr(IDispatch* object) : object_(object) {
    if (object_)
        object_.queryInterface(info_);
}

std::u16string
TranslationEngineInfoPtr::text(HRESULT (ITranslationEngineInfo::*getter)(BSTR*)) const {
    // Covers both a null description and an object that lacks the interface, so getters on an
    // empty wrapper throw instead of dereferencing null.
    if (!info_)
        throw HResultException(E_NOINTERFACE);
    ComBstr value;
    // The HRESULT is checked before the string is read, so a failed getter never passes for an
    // empty text.
    ThrowIfFailed((info_.get()->*getter)(value.put()));
    return value.str();
}

std::u16string TranslationEngineInfoPtr::GetID() const {
    return text(&ITranslationEngineInfo::GetID);
}

std::string TranslationEngineInfoPtr::GetIDA() const {
    return WideToMultiByte(GetID());
}

std::string TranslationEngineInfoPtr::GetPreferencesSignature() const {
    return WideToMultiByte(text(&ITranslationEngineInfo::GetPreferencesSignature));
}

std::u16string TranslationEngineInfoPtr::GetVersion() const {
    return text(&ITranslationEngineInfo::GetVersion);
}

std::string TranslationEngineInfoPtr::GetVersionA() const {
    return WideToMultiByte(GetVersion());
}

std::u16string TranslationEngineInfoPtr::GetLanguagePairName() const {
    return text(&ITranslationEngineInfo::GetLanguagePairName);
}

std::string TranslationEngineInfoPtr::GetLanguagePairNameA() const {
    return WideToMultiByte(GetLanguagePairName());
}

std::u16string TranslationEngineInfoPtr::GetSourceLanguage() const {
    return text(&ITranslationEngineInfo::GetSourceLanguage);
}

std::string TranslationEngineInfoPtr::GetSourceLanguageA() const {
    return WideToMultiByte(GetSourceLanguage());
}

std::u16string TranslationEngineInfoPtr::GetTargetLanguage() const {
    return text(&ITranslationEngineInfo::GetTargetLanguage);
}

std::string TranslationEngineInfoPtr::GetTargetLanguageA() const {
    return WideToMultiByte(GetTargetLanguage());
}

std::string TranslationEngineInfoPtr::GetPreferencesProgID() const {
    return WideToMultiByte(text(&ITranslationEngineInfo::GetPreferencesProgID));
}

std::string TranslationEngineInfoPtr::GetDictionaryBrowserProgID() const {
    return WideToMultiByte(text(&ITranslationEngineInfo::GetDictionaryBrowserProgID));
}

ComPtr<IDispatch> TranslationEngineInfoPtr::CreateEngine() const {
    if (!info_)
        throw HResultException(E_NOINTERFACE);
    ComPtr<IDispatch> engine;
    // A success code with a null engine is not an error here: the null goes back to the caller,
    // and TranslationEngineObjectSuite::GetEngine turns it into its own exception.
    ThrowIfFailed(info_->CreateEngine(engine.put()));
    return engine;
}
