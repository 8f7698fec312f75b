#pragma once
// One dictionary look-up result as a dictionary browser reads it: the
// source word and translation under their inflection names, the dictionary
// and the part of speech, and learning values a browser may keep on it.
// Both interfaces answer late-bound calls by the names of their tables.

#include "platform/com/dispatchof.h"
#include "platform/engine/dictionarylookup.h"

#include <array>
#include <map>
#include <string>
#include <vector>

class SingleDictionaryBrowsingLookupResultEntry
    : public ComObject<DispatchOf<IDictionaryLookupResultEntry>,
                       DispatchOf<IDictionaryLookupResultEntry_LearningData>> {
public:
    // The inflection name under which the whole source word and its
    // translation are stored.
    static constexpr char16_t kMatchAllInflectionNames[] = u"MatchAllInflectionNames";
    // The part of speech of an entry whose dictionary is not known.
    static constexpr char16_t kUnknownPartOfSpeech[] = u"Unknown";

    // An entry for one word, held by its IDispatch.
    static ComPtr<IDispatch> Make(std::u16string_view sourceWord, std::u16string_view translation,
                                  std::u16string_view dictionaryName,
                                  std::u16string_view partOfSpeechName);

    // A second text under a name already present is appended to the first.
    void AddSourceValue(std::u16string_view name, std::u16string_view text);
    void AddTranslationValue(std::u16string_view name, std::u16string_view text);
    void SetDictionaryName(std::u16string_view name) { fTexts[0] = name; }
    void SetPartOfSpeech(std::u16string_view name) { fTexts[1] = name; }

    HRESULT GetDictionaryName(BSTR* name) override { return getText(1, name); }
    HRESULT GetPartOfSpeech(BSTR* pos) override { return getText(2, pos); }
    HRESULT GetText3(BSTR* text) override { return getText(3, text); }
    HRESULT GetSourceValues(BSTR inflection, VARIANT* values) override;
    HRESULT GetText4(BSTR* text) override { return getText(4, text); }
    HRESULT GetText5(BSTR* text) override { return getText(5, text); }
    HRESULT GetText6(BSTR* text) override { return getText(6, text); }
    HRESULT GetText7(BSTR* text) override { return getText(7, text); }
    HRESULT GetText8(BSTR* text) override { return getText(8, text); }
    HRESULT GetTranslationValues(BSTR inflection, VARIANT* values) override;
    HRESULT GetText9(BSTR* text) override { return getText(9, text); }
    HRESULT GetText10(BSTR* text) override { return getText(10, text); }
    HRESULT GetText11(BSTR* text) override { return getText(11, text); }
    HRESULT GetValueList(BSTR name, VARIANT* values) override;
    HRESULT Unsupported21(VARIANT, VARIANT) override { return E_INVALIDARG; }

    HRESULT GetDefaultLearningValue(BSTR name, FLOAT* value) override;
    HRESULT GetLearningValue(BSTR name, FLOAT* value) override;
    HRESULT SetLearningValue(BSTR name, FLOAT value) override;
    HRESULT RemoveLearningValue(BSTR name) override;

private:
    using TextTable = std::map<std::u16string, std::u16string>;

    // Texts count from 1.
    HRESULT getText(size_t number, BSTR* text) const;
    static void addValue(TextTable& table, std::u16string_view name, std::u16string_view text);
    static HRESULT getValue(const TextTable& table, BSTR name, VARIANT* values);

    // Texts 1 (the dictionary name) to 11; texts 3 to 11 are never filled.
    std::array<std::u16string, 11> fTexts;
    TextTable fSourceValues;
    TextTable fTranslationValues;
    std::map<std::u16string, std::vector<std::u16string>> fValueLists;
    std::map<std::u16string, float> fLearningValues;
};
