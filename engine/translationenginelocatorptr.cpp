/*
 * Creates the engine locator through COM and turns its VARIANT and BSTR results into vectors,
 * strings and TranslationEngineInfoPtr. Create must come first: until it has obtained the
 * interface, the queries throw E_NOINTERFACE from locator(). The narrow overloads convert their
 * argument to wide text, call the wide version and convert lists of names back.
 */
#include "engine/translationenginelocatorptr.h"

#include "engine/locatorarrays.h"
#include "framework/textconversions.h"
#include "framework/translationenginelocatorcreationerror.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/hresultexception.h"

std::vector<std::string> ToAnsiList(const std::vector<std::u16string>& list) {
    std::vector<std::string> narrow;
    for (const auto& text : list)
        narrow.push_back(WideToMultiByte(text));
    return narrow;
}

void TranslationEngineLocatorPtr::Create() {
    // The old pair is dropped before the attempt, interface first. After a failed Create the
    // wrapper is therefore empty, and queries throw instead of reaching the earlier locator.
    locator_ = nullptr;
    object_ = nullptr;
    try {
        ComPtr<IDispatch> object;
        HRESULT hr = CoCreateInstance(CLSID_TranslationEngineLocator, nullptr, kEngineClassContext,
                                      IID_IDispatch, object.putVoid());
        // A success code without an object counts as a failure too.
        if (FAILED(hr) || !object)
            throw TranslationEngineLocatorCreationError();
        object_ = std::move(object);
    } catch (const TranslationEngineLocatorCreationError&) {
        throw;
    } catch (...) {
        // Whatever else is thrown in the block leaves as the creation error, so callers have one
        // type to catch.
        throw TranslationEngineLocatorCreationError();
    }
    // This stands outside the try block and its result is not checked: a missing interface shows
    // up only at the first query, through locator().
    object_.queryInterface(locator_);
}

ITranslationEngineLocator& TranslationEngineLocatorPtr::locator() const {
    if (!locator_)
        throw HResultException(E_NOINTERFACE);
    return *locator_;
}

std::vector<std::u16string> TranslationEngineLocatorPtr::GetPairNames(bool usable) const {
    ComVariant names;
    ThrowIfFailed(locator().GetPairNames(usable ? 1 : 0, names.put()));
    return StringListFromVariant(names);
}

std::vector<std::string> TranslationEngineLocatorPtr::GetPairNamesA(bool usable) const {
    return ToAnsiList(GetPairNames(usable));
}

std::vector<std::u16string>
TranslationEngineLocatorPtr::GetEngineNamesForPair(std::u16string_view pair, bool usable) const {
    ComVariant names;
    // The temporary ComBstr lives until the end of the full expression, so its pointer stays valid
    // throughout the call.
    ThrowIfFailed(
        locator().GetEngineNamesForPair(ComBstr(pair).get(), usable ? 1 : 0, names.put()));
    return StringListFromVariant(names);
}

std::vector<std::string> TranslationEngineLocatorPtr::GetEngineNamesForPair(std::string_view pair,
                                                                            bool usable) const {
    return ToAnsiList(GetEngineNamesForPair(MultiByteToWide(pair), usable));
}

std::vector<TranslationEngineInfoPtr>
TranslationEngineLocatorPtr::GetEngineInfosByName(std::u16string_view engine) const {
    ComVariant infos;
    ThrowIfFailed(locator().GetEngineInfosByName(ComBstr(engine).get(), infos.put()));
    return EngineInfoListFromVariant(infos);
}

std::vector<TranslationEngineInfoPtr>
TranslationEngineLocatorPtr::GetEngineInfosByName(std::string_view engine) const {
    return GetEngineInfosByName(MultiByteToWide(engine));
}

TranslationEngineInfoPtr
TranslationEngineLocatorPtr::GetEngineInfoByName(std::u16string_view engine) const {
    ComPtr<IDispatch> info;
    ThrowIfFailed(locator().GetEngineInfoByName(ComBstr(engine).get(), info.put()));
    // When the call succeeds but gives no object, the result is a wrapper whose IsNull() is true,
    // not an exception.
    return TranslationEngineInfoPtr(info.get());
}

TranslationEngineInfoPtr
TranslationEngineLocatorPtr::GetEngineInfoByName(std::string_view engine) const {
    return GetEngineInfoByName(MultiByteToWide(engine));
}
