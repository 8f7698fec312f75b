#pragma once
// Dictionary look-up: the look-up object, its hits, and the new entries it
// makes for user dictionaries.

#include "platform/engine/dictionarylookup.h"
#include "platform/engine/standin/standinobject.h"

#include <map>
#include <string>
#include <vector>

class DictionaryLookupObject : public StandInObject<IDictionaryLookup, IDictionaryEntryMaker> {
public:
    // `installed`: EDICT answers with the shipped system dictionaries it extends.
    DictionaryLookupObject(std::vector<std::u16string> dictionaries, bool installed)
        : dictionaries_(std::move(dictionaries)), installed_(installed) {}

    // Modes "Exact" and "Prefix".
    HRESULT GetLookupModes(VARIANT* modes) override;
    HRESULT Lookup(BSTR in, BSTR matchText, BSTR mode, BSTR lookupPos,
                   IDispatch* callback) override;
    HRESULT CreateEntry(IDispatch** entry) override;

private:
    std::vector<std::u16string> dictionaries_;
    bool installed_;
};

class LookupHitObject : public StandInObject<IDictionaryLookupResultEntry> {
public:
    LookupHitObject(std::u16string dictionary, std::u16string pos, std::u16string source,
                    std::u16string translation);

    HRESULT GetDictionaryName(BSTR* name) override;
    HRESULT GetPartOfSpeech(BSTR* pos) override;
    HRESULT GetText3(BSTR* text) override { return noText(text); }
    HRESULT GetSourceValues(BSTR inflection, VARIANT* values) override;
    HRESULT GetText4(BSTR* text) override { return noText(text); }
    HRESULT GetText5(BSTR* text) override { return noText(text); }
    HRESULT GetText6(BSTR* text) override { return noText(text); }
    HRESULT GetText7(BSTR* text) override { return noText(text); }
    HRESULT GetText8(BSTR* text) override { return noText(text); }
    HRESULT GetTranslationValues(BSTR inflection, VARIANT* values) override;
    HRESULT GetText9(BSTR* text) override { return noText(text); }
    HRESULT GetText10(BSTR* text) override { return noText(text); }
    HRESULT GetText11(BSTR* text) override { return noText(text); }
    HRESULT GetValueList(BSTR name, VARIANT* values) override;
    HRESULT Unsupported21(VARIANT first, VARIANT second) override;

private:
    // The stand-in's dictionaries hold no sub-parts of speech, notes or the like.
    static HRESULT noText(BSTR* text);

    std::u16string dictionary_;
    std::u16string pos_;
    std::u16string source_;
    std::u16string translation_;
};

class UserDictionaryEntryObject : public StandInObject<IUserDictionaryEntry> {
public:
    HRESULT SetPartOfSpeech(BSTR pos) override;
    HRESULT SetSourceValue(BSTR inflection, BSTR value) override;
    HRESULT SetComment(BSTR comment) override;
    HRESULT SetTranslationValue(BSTR inflection, BSTR value) override;

    // What was set, by field ("pos", "comment", "source:<inflection>", ...).
    std::map<std::u16string, std::u16string> fields;
};
