#pragma once
// The engine's options object with its newest options interface: the
// second generation if it has it, else the first. Failures are thrown as
// HResultException, E_NOINTERFACE without either interface.

#include "platform/com/comptr.h"
#include "platform/engine/engineoptions.h"

#include <string>
#include <string_view>
#include <vector>

class EngineOptionsPtr {
public:
    explicit EngineOptionsPtr(IDispatch* options);

    std::u16string GetOption(std::u16string_view name) const;
    void SetOption(std::u16string_view name, std::u16string_view value) const;

    // As GetOption, but an option the engine does not know (E_INVALIDARG)
    // reads as empty.
    std::u16string GetString(std::u16string_view name) const;
    // Name and value in the ANSI code page; any failure reads as empty.
    std::string GetStringA(std::string_view name) const;
    void PutString(std::u16string_view name, std::u16string_view value) const {
        SetOption(name, value);
    }
    void PutStringA(std::string_view name, std::string_view value) const;
    // "Dictionary_0", "Dictionary_1", ... up to the first empty value; a
    // failing read ends the list.
    std::vector<std::u16string> GetDictionaryList() const;
    // The engine tells when it can; otherwise a ".VRU" or ".DIC" file, in
    // any case, is a user dictionary.
    bool IsUserDictionaryName(std::u16string_view name) const;
    // The user dictionaries of the list, in list order.
    std::vector<std::u16string> GetUserDictionaryList() const;
    // A stamp that changes whenever an option changes.
    int32_t GetChangeCount() const;
    // The ITranslationError that hears of the options' errors.
    void SetErrorSink(IDispatch* alerter) const;
    IEngineOptions2* GetOptions2() const { return fOptions2.get(); }

private:
    IEngineOptions& Options() const;

    ComPtr<IDispatch> fObject;
    ComPtr<IEngineOptions2> fOptions2;
    ComPtr<IEngineOptions> fOptions1;
};
