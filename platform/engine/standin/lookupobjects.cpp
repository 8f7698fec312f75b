#include "platform/engine/standin/lookupobjects.h"

#include "platform/engine/standin/dictionaryset.h"
#include "platform/engine/standin/outparameters.h"
#include "platform/engine/standin/variantarrays.h"

HRESULT DictionaryLookupObject::GetLookupModes(VARIANT* modes) {
    return PutBstrArray({u"Exact", u"Prefix"}, modes);
}

HRESULT DictionaryLookupObject::Lookup(BSTR in, BSTR, BSTR mode, BSTR, IDispatch* callback) {
    auto results = ComPtr<IDispatch>(callback).query<IDictionaryBrowsingLookupResultCallback>();
    if (!results)
        return E_INVALIDARG;
    bool prefix = TextOf(mode) == u"Prefix";
    for (const std::u16string& name : dictionaries_) {
        HRESULT hr = S_OK;
        DictionarySet({name}, installed_)
            .LookUp(TextOf(in), prefix, [&](const DictionaryEntry& entry, ULONG) {
                if (SUCCEEDED(hr))
                    hr = results->LookupResult(
                        MakeComObject<LookupHitObject>(name, PartOfSpeechName(ULONG(entry.pos)),
                                                       entry.source, entry.translation)
                            .get());
            });
        if (FAILED(hr))
            return hr;
    }
    return results->LookupResult(nullptr);
}

HRESULT DictionaryLookupObject::CreateEntry(IDispatch** entry) {
    return PutObject(MakeComObject<UserDictionaryEntryObject>(), entry);
}

LookupHitObject::LookupHitObject(std::u16string dictionary, std::u16string pos,
                                 std::u16string source, std::u16string translation)
    : dictionary_(std::move(dictionary)), pos_(std::move(pos)), source_(std::move(source)),
      translation_(std::move(translation)) {}

HRESULT LookupHitObject::GetDictionaryName(BSTR* name) {
    return PutText(dictionary_, name);
}

HRESULT LookupHitObject::GetPartOfSpeech(BSTR* pos) {
    return PutText(pos_, pos);
}

HRESULT LookupHitObject::noText(BSTR* text) {
    return PutText(u"", text);
}

// Every inflection name gives the one form the dictionary holds.
HRESULT LookupHitObject::GetSourceValues(BSTR, VARIANT* values) {
    return PutBstrArray({source_}, values);
}

HRESULT LookupHitObject::GetTranslationValues(BSTR, VARIANT* values) {
    return PutBstrArray({translation_}, values);
}

HRESULT LookupHitObject::GetValueList(BSTR, VARIANT* values) {
    return PutBstrArray({}, values);
}

HRESULT LookupHitObject::Unsupported21(VARIANT, VARIANT) {
    return E_INVALIDARG;
}

HRESULT UserDictionaryEntryObject::SetPartOfSpeech(BSTR pos) {
    fields[u"pos"] = TextOf(pos);
    return S_OK;
}

HRESULT UserDictionaryEntryObject::SetSourceValue(BSTR inflection, BSTR value) {
    fields[u"source:" + std::u16string(TextOf(inflection))] = TextOf(value);
    return S_OK;
}

HRESULT UserDictionaryEntryObject::SetComment(BSTR comment) {
    fields[u"comment"] = TextOf(comment);
    return S_OK;
}

HRESULT UserDictionaryEntryObject::SetTranslationValue(BSTR inflection, BSTR value) {
    fields[u"translation:" + std::u16string(TextOf(inflection))] = TextOf(value);
    return S_OK;
}
