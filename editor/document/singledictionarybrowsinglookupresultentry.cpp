/*
 * Keeps one dictionary look-up result in tables keyed by name and answers COM calls from them.
 * Make fills an entry through the Add and Set methods and hands it out as IDispatch. The getters
 * copy what is stored into new strings or arrays, which the caller then owns. A name that is not
 * stored is no error: it gives an empty array, or the default for a learning value. Learning
 * values are the part that callers can change through the interface.
 */
#include "editor/document/singledictionarybrowsinglookupresultentry.h"

#include "platform/com/arraydata.h"
#include "platform/com/hresultexception.h"

namespace {

// A null BSTR counts as an empty string, so both find the same key. The length comes from
// SysStringLen, which keeps embedded NULs.
std::u16string textOf(BSTR text) {
    return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

// `values` becomes a VT_ARRAY | VT_BSTR array from 0 holding copies of
// `texts`; it is left empty when the array cannot be made.
HRESULT putTexts(const std::vector<const std::u16string*>& texts, VARIANT* values) {
    if (!values)
        return E_POINTER;
    // VariantInit sets VT_EMPTY without freeing what was there, as suits an out parameter. A
    // failure further down leaves the variant like this.
    VariantInit(values);
    return HResultOfCall([&] {
        // No texts give a valid array of zero elements, not a missing one.
        const SAFEARRAYBOUND bound{ULONG(texts.size()), 0};
        SAFEARRAY* array = SafeArrayCreate(VT_BSTR, 1, &bound);
        if (!array)
            throw HResultException(E_OUTOFMEMORY);
        try {
            // `data` goes out of scope before the catch block runs and before the array is handed
            // over; SafeArrayDestroy refuses an array that is still locked.
            ArrayData data(array);
            BSTR* elements = static_cast<BSTR*>(data.get());
            for (size_t i = 0; i < texts.size(); ++i) {
                elements[i] = SysAllocStringLen(texts[i]->data(), UINT(texts[i]->size()));
                if (!elements[i])
                    throw HResultException(E_OUTOFMEMORY);
            }
        } catch (...) {
            // Also frees the strings stored so far. Elements not yet reached are null, since
            // SafeArrayCreate zeroes them, and freeing null does nothing.
            SafeArrayDestroy(array);
            throw;
        }
        // The variant is set only when every element is in place, so the caller never sees a
        // half-filled array.
        values->vt = VT_ARRAY | VT_BSTR;
        values->parray = array;
    });
}

} // namespace

ComPtr<IDispatch> SingleDictionaryBrowsingLookupResultEntry::Make(
    std::u16string_view sourceWord, std::u16string_view translation,
    std::u16string_view dictionaryName, std::u16string_view partOfSpeechName) {
    ComPtr<SingleDictionaryBrowsingLookupResultEntry> entry =
        MakeComObject<SingleDictionaryBrowsingLookupResultEntry>();
    entry->AddSourceValue(kMatchAllInflectionNames, sourceWord);
    entry->AddTranslationValue(kMatchAllInflectionNames, translation);
    entry->SetDictionaryName(dictionaryName);
    entry->SetPartOfSpeech(partOfSpeechName);
    // Must follow SetDictionaryName, whose value it clears: an entry made with "Unknown" reports
    // that part of speech and an empty dictionary name.
    if (partOfSpeechName == kUnknownPartOfSpeech)
        entry->SetDictionaryName({});
    // The class derives from two dispatch interfaces, so the cast names the one whose IDispatch is
    // handed out.
    return ComPtr<IDispatch>(static_cast<DispatchOf<IDictionaryLookupResultEntry>*>(entry.get()));
}

void SingleDictionaryBrowsingLookupResultEntry::AddSourceValue(std::u16string_view name,
                                                               std::u16string_view text) {
    addValue(fSourceValues, name, text);
}

void SingleDictionaryBrowsingLookupResultEntry::AddTranslationValue(std::u16string_view name,
                                                                    std::u16string_view text) {
    addValue(fTranslationValues, name, text);
}

void SingleDictionaryBrowsingLookupResultEntry::addValue(TextTable& table, std::u16string_view name,
                                                         std::u16string_view text) {
    // A new name starts as an empty text. Adding "run" and then "ran" under one name stores
    // "runran", with nothing between them.
    table[std::u16string(name)] += text;
}

HRESULT SingleDictionaryBrowsingLookupResultEntry::getText(size_t number, BSTR* text) const {
    if (!text)
        return E_POINTER;
    // `number` must lie between 1 and 11 and is not checked here; text 1 is element 0.
    const std::u16string& stored = fTexts[number - 1];
    *text = SysAllocStringLen(stored.data(), UINT(stored.size()));
    // An unfilled text still gives a BSTR of length 0, so null can only mean that the allocation
    // failed.
    return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT SingleDictionaryBrowsingLookupResultEntry::getValue(const TextTable& table, BSTR name,
                                                            VARIANT* values) {
    auto found = table.find(textOf(name));
    // An absent name gives an array of no elements, while a stored empty text gives one empty
    // element; both return S_OK.
    if (found == table.end())
        return putTexts({}, values);
    return putTexts({&found->second}, values);
}

HRESULT SingleDictionaryBrowsingLookupResultEntry::GetSourceValues(BSTR inflection,
                                                                   VARIANT* values) {
    return getValue(fSourceValues, inflection, values);
}

HRESULT SingleDictionaryBrowsingLookupResultEntry::GetTranslationValues(BSTR inflection,
                                                                        VARIANT* values) {
    return getValue(fTranslationValues, inflection, values);
}

HRESULT SingleDictionaryBrowsingLookupResultEntry::GetValueList(BSTR name, VARIANT* values) {
    // Points into the map's own strings, which stay unchanged until putTexts has copied them.
    std::vector<const std::u16string*> texts;
    if (auto found = fValueLists.find(textOf(name)); found != fValueLists.end())
        for (const std::u16string& text : found->second)
            texts.push_back(&text);
    return putTexts(texts, values);
}

HRESULT SingleDictionaryBrowsingLookupResultEntry::GetDefaultLearningValue(BSTR, FLOAT* value) {
    if (!value)
        return E_POINTER;
    *value = 0;
    return S_OK;
}

HRESULT SingleDictionaryBrowsingLookupResultEntry::GetLearningValue(BSTR name, FLOAT* value) {
    auto found = fLearningValues.find(textOf(name));
    // The default getter checks `value` for null itself, so this path needs no check of its own.
    if (found == fLearningValues.end())
        return GetDefaultLearningValue(name, value);
    if (!value)
        return E_POINTER;
    *value = found->second;
    return S_OK;
}

HRESULT SingleDictionaryBrowsingLookupResultEntry::SetLearningValue(BSTR name, FLOAT value) {
    // Written so that a NaN is refused too.
    if (!(value >= -1.0f && value <= 1.0f))
        return E_INVALIDARG;
    // Replaces an earlier value. Both ends count: 1.0 is stored, while 1.5 is refused above and
    // leaves the earlier value.
    fLearningValues[textOf(name)] = value;
    return S_OK;
}

HRESULT SingleDictionaryBrowsingLookupResultEntry::RemoveLearningValue(BSTR name) {
    // Erasing an absent name does nothing and still succeeds; afterwards GetLearningValue gives
    // the default 0 again.
    fLearningValues.erase(textOf(name));
    return S_OK;
}
