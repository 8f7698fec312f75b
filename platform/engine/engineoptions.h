#pragma once
// The engine's options object: named string options (among them the
// dictionary list "Dictionary_0", "Dictionary_1", ... up to the first empty
// value) and dictionary checks. It also answers IPersistStream.

#include "platform/com/interfacetable.h"

// Slots 9 to 11, 13, 14 and 18 are not used by the suite.
class IEngineOptions : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IEngineOptions, IDispatch, "{CFF7B362-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7: E_INVALIDARG when there is no such option.
    virtual HRESULT GetOption(BSTR name, BSTR* value) = 0;
    // Slot 8.
    virtual HRESULT SetOption(BSTR name, BSTR value) = 0;
    // Slot 12: a stamp that changes whenever an option changes.
    virtual HRESULT GetChangeCount(LONG* stamp) = 0;
    // Slot 15.
    virtual HRESULT CopyOptionsFrom(IDispatch* options) = 0;
    // Slot 16: the ITranslationError that hears of errors; null for none.
    virtual HRESULT SetErrorSink(IDispatch* alerter) = 0;
    // Slot 17: a failure means the dictionary cannot be used.
    virtual HRESULT CheckUserDictionary(BSTR name, LONG reserved) = 0;
};

COM_INTERFACE_TABLE(IEngineOptions, COM_METHOD(1, GetOption, 2), COM_METHOD(2, SetOption, 2),
                    COM_METHOD(3, GetChangeCount, 1), COM_METHOD(4, CopyOptionsFrom, 1),
                    COM_METHOD(5, SetErrorSink, 1), COM_METHOD(6, CheckUserDictionary, 2));

class IEngineOptions2 : public IEngineOptions {
public:
    DECLARE_INTERFACE_ID(IEngineOptions2, IEngineOptions, "{CFF7B363-B5F9-449B-81DA-2C8978CB4367}");

    // Slots 19 to 21: non-zero when the path names a dictionary of that kind.
    virtual HRESULT IsSystemDictionary(BSTR path, LONG* answer) = 0;
    virtual HRESULT IsTechnicalDictionary(BSTR path, LONG* answer) = 0;
    virtual HRESULT IsUserDictionary(BSTR path, LONG* answer) = 0;
};

COM_INTERFACE_TABLE(IEngineOptions2, COM_METHOD(7, IsSystemDictionary, 2),
                    COM_METHOD(8, IsTechnicalDictionary, 2), COM_METHOD(9, IsUserDictionary, 2));
