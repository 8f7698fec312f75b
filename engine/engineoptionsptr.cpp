/*
 * Reads and writes engine options by name through whichever options interface the constructor
 * obtained. The calls go through Options(), which throws when there is none, so a null object can
 * be wrapped and fails only on use. The ANSI variants convert their text and use the wide ones.
 */
#include "engine/engineoptionsptr.h"

#include "framework/textconversions.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"

EngineOptionsPtr::EngineOptionsPtr(IDispatch* options) : fObject(options) {
    if (fObject && FAILED(fObject.queryInterface(fOptions2))) {
        fObject.queryInterface(fOptions1);
    }
}

IEngineOptions& EngineOptionsPtr::Options() const {
    if (fOptions2) {
        return *fOptions2;
    }
    if (fOptions1) {
        return *fOptions1;
    }
    throw HResultException(E_NOINTERFACE);
}

std::u16string EngineOptionsPtr::GetOption(std::u16string_view name) const {
    ComBstr value;
    // The temporary name string lives until the end of the full expression, so its pointer stays
    // valid during the call.
    ThrowIfFailed(Options().GetOption(ComBstr(name).get(), value.put()));
    return value.str();
}

void EngineOptionsPtr::SetOption(std::u16string_view name, std::u16string_view value) const {
    ThrowIfFailed(Options().SetOption(ComBstr(name).get(), ComBstr(value).get()));
}

std::u16string EngineOptionsPtr::GetString(std::u16string_view name) const {
    ComBstr value;
    const HRESULT hr = Options().GetOption(ComBstr(name).get(), value.put());
    // Only this code means an unknown option; other failures still throw below.
    if (hr == E_INVALIDARG) {
        return {};
    }
    ThrowIfFailed(hr);
    return value.str();
}

std::string EngineOptionsPtr::GetStringA(std::string_view name) const {
    // Also covers a missing options interface and failed text conversions, so an empty result does
    // not prove that the option is empty.
    try {
        return WideToMultiByte(GetString(MultiByteToWide(name)));
    } catch (...) {
        return {};
    }
}

void EngineOptionsPtr::PutStringA(std::string_view name, std::string_view value) const {
    PutString(MultiByteToWide(name), MultiByteToWide(value));
}

int32_t EngineOptionsPtr::GetChangeCount() const {
    LONG stamp = 0;
    ThrowIfFailed(Options().GetChangeCount(&stamp));
    return stamp;
}

void EngineOptionsPtr::SetErrorSink(IDispatch* alerter) const {
    ThrowIfFailed(Options().SetErrorSink(alerter));
}
