#pragma once
// Dictionary look-up through the engine: the engine gives a look-up object
// for an options object; it lists its modes, looks words up and reports
// each hit to a callback as a result entry. The same object makes new
// entries for adding a word to a user dictionary.

#include "platform/com/interfacetable.h"
#include "platform/com/variant.h"

class IDictionaryBrowsing : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IDictionaryBrowsing, IDispatch, "{CFF7B322-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7: a look-up object over the options' dictionaries.
    virtual HRESULT CreateDictionaryLookup(IDispatch* options, IDispatch** lookup) = 0;
};

COM_INTERFACE_TABLE(IDictionaryBrowsing, COM_METHOD(1, CreateDictionaryLookup, 2));

// Slots 7 to 9 and 11 are not used by the suite.
class IDictionaryLookup : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IDictionaryLookup, IDispatch, "{CFF7B31C-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 10: VT_ARRAY | VT_BSTR.
    virtual HRESULT GetLookupModes(VARIANT* modes) = 0;
    // Slot 12: every hit goes to the callback's LookupResult, then a null one
    // ends the look-up.
    virtual HRESULT Lookup(BSTR in, BSTR matchText, BSTR mode, BSTR lookupPos,
                           IDispatch* callback) = 0;
};

COM_INTERFACE_TABLE(IDictionaryLookup, COM_METHOD(1, GetLookupModes, 1), COM_METHOD(2, Lookup, 5));

// Slots 7 to 9 are not used by the suite.
class IDictionaryEntryMaker : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IDictionaryEntryMaker, IDispatch,
                         "{CFF7B31D-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 10: a new, empty IUserDictionaryEntry.
    virtual HRESULT CreateEntry(IDispatch** entry) = 0;
};

COM_INTERFACE_TABLE(IDictionaryEntryMaker, COM_METHOD(1, CreateEntry, 1));

// An entry to add to a user dictionary. Slots 7, 8, 10 to 12, 14 to 20 and
// 22 to 24 are not used by the suite.
class IUserDictionaryEntry : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IUserDictionaryEntry, IDispatch, "{CFF7B328-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 9: the part-of-speech name.
    virtual HRESULT SetPartOfSpeech(BSTR pos) = 0;
    // Slot 13: the source word under an inflection name ("MatchAllInflectionNames").
    virtual HRESULT SetSourceValue(BSTR inflection, BSTR value) = 0;
    // Slot 21.
    virtual HRESULT SetComment(BSTR comment) = 0;
    // Slot 25: the translation under an inflection name.
    virtual HRESULT SetTranslationValue(BSTR inflection, BSTR value) = 0;
};

COM_INTERFACE_TABLE(IUserDictionaryEntry, COM_METHOD(1, SetPartOfSpeech, 1),
                    COM_METHOD(2, SetSourceValue, 2), COM_METHOD(3, SetComment, 1),
                    COM_METHOD(4, SetTranslationValue, 2));

// One look-up hit.
class IDictionaryLookupResultEntry : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IDictionaryLookupResultEntry, IDispatch,
                         "{CFF7B326-B5F9-449B-81DA-2C8978CB4367}");

    // Slots 7 to 9.
    virtual HRESULT GetDictionaryName(BSTR* name) = 0;
    virtual HRESULT GetPartOfSpeech(BSTR* pos) = 0;
    virtual HRESULT GetText3(BSTR* text) = 0;
    // Slot 10: the source forms under an inflection name, VT_ARRAY | VT_BSTR.
    virtual HRESULT GetSourceValues(BSTR inflection, VARIANT* values) = 0;
    // Slots 11 to 15.
    virtual HRESULT GetText4(BSTR* text) = 0;
    virtual HRESULT GetText5(BSTR* text) = 0;
    virtual HRESULT GetText6(BSTR* text) = 0;
    virtual HRESULT GetText7(BSTR* text) = 0;
    virtual HRESULT GetText8(BSTR* text) = 0;
    // Slot 16: the translations under an inflection name, VT_ARRAY | VT_BSTR.
    virtual HRESULT GetTranslationValues(BSTR inflection, VARIANT* values) = 0;
    // Slots 17 to 19.
    virtual HRESULT GetText9(BSTR* text) = 0;
    virtual HRESULT GetText10(BSTR* text) = 0;
    virtual HRESULT GetText11(BSTR* text) = 0;
    // Slot 20.
    virtual HRESULT GetValueList(BSTR name, VARIANT* values) = 0;
    // Slot 21: not supported, E_INVALIDARG.
    virtual HRESULT Unsupported21(VARIANT first, VARIANT second) = 0;
};

COM_INTERFACE_TABLE(IDictionaryLookupResultEntry, COM_METHOD(1, GetDictionaryName, 1),
                    COM_METHOD(2, GetPartOfSpeech, 1), COM_METHOD(3, GetText3, 1),
                    COM_METHOD(4, GetSourceValues, 2), COM_METHOD(5, GetText4, 1),
                    COM_METHOD(6, GetText5, 1), COM_METHOD(7, GetText6, 1),
                    COM_METHOD(8, GetText7, 1), COM_METHOD(9, GetText8, 1),
                    COM_METHOD(10, GetTranslationValues, 2), COM_METHOD(11, GetText9, 1),
                    COM_METHOD(12, GetText10, 1), COM_METHOD(13, GetText11, 1),
                    COM_METHOD(14, GetValueList, 2), COM_METHOD(15, Unsupported21, 2));

class IDictionaryLookupResultEntry_LearningData : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IDictionaryLookupResultEntry_LearningData, IDispatch,
                         "{CFF7B327-B5F9-449B-81DA-2C8978CB4367}");

    // Slots 7 to 10; values lie in [-1, 1].
    virtual HRESULT GetDefaultLearningValue(BSTR name, FLOAT* value) = 0;
    virtual HRESULT GetLearningValue(BSTR name, FLOAT* value) = 0;
    virtual HRESULT SetLearningValue(BSTR name, FLOAT value) = 0;
    virtual HRESULT RemoveLearningValue(BSTR name) = 0;
};

COM_INTERFACE_TABLE(IDictionaryLookupResultEntry_LearningData,
                    COM_METHOD(1, GetDefaultLearningValue, 2), COM_METHOD(2, GetLearningValue, 2),
                    COM_METHOD(3, SetLearningValue, 2), COM_METHOD(4, RemoveLearningValue, 1));

// Served by the caller of IDictionaryLookup::Lookup (dispatch id 0x65).
class IDictionaryBrowsingLookupResultCallback : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IDictionaryBrowsingLookupResultCallback, IDispatch,
                         "{CFF7B323-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7: one hit (IDictionaryLookupResultEntry), or null at the end.
    virtual HRESULT LookupResult(IDispatch* entry) = 0;
};

COM_INTERFACE_TABLE(IDictionaryBrowsingLookupResultCallback, COM_METHOD(0x65, LookupResult, 1));
