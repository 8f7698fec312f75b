#pragma once
// The engine object in its three generations; callers ask for the newest
// first. The same object serves the generations it offers, so methods of
// one meaning share one name and signature across them.
//
// StartTranslation takes the source, sink and progress callbacks (asked of
// the objects given, which may be one object) and a fourth object: a context
// from IContextBuilder for the newest generation, an ITranslationError for
// the older ones. It gives a job that can be stopped.

#include "platform/com/interfacetable.h"

// Slots 11 and 15 of the oldest generation are not used by the suite.
class ITranslationEngine : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ITranslationEngine, IDispatch, "{CFF7B35A-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7: an options object of the engine (the current one once set).
    virtual HRESULT CreatePreferences(IDispatch** options) = 0;
    // Slot 8.
    virtual HRESULT SetPreferences(IDispatch* options) = 0;
    // Slot 9: the current options object.
    virtual HRESULT GetPreferences(IDispatch** options) = 0;
    // Slot 10: translates a string at once.
    virtual HRESULT TranslateString(BSTR source, BSTR* translation) = 0;
    // Slot 12.
    virtual HRESULT StartTranslation(IDispatch* source, IDispatch* sink, IDispatch* progress,
                                     IDispatch* fourth, IDispatch** job) = 0;
};

COM_INTERFACE_TABLE(ITranslationEngine, COM_METHOD(1, CreatePreferences, 1),
                    COM_METHOD(2, SetPreferences, 1), COM_METHOD(3, GetPreferences, 1),
                    COM_METHOD(4, TranslateString, 2), COM_METHOD(5, StartTranslation, 5));

// Slots 7, 8 and 15 are not used by the suite.
class ITranslationEngine2 : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ITranslationEngine2, IDispatch, "{CFF7B35B-B5F9-449B-81DA-2C8978CB4367}");

    // Slots 9 and 10.
    virtual HRESULT GetSourceLanguage(BSTR* language) = 0;
    virtual HRESULT GetTargetLanguage(BSTR* language) = 0;
    // Slots 11 to 13.
    virtual HRESULT CreatePreferences(IDispatch** options) = 0;
    virtual HRESULT SetPreferences(IDispatch* options) = 0;
    virtual HRESULT GetPreferences(IDispatch** options) = 0;
    // Slot 14.
    virtual HRESULT TranslateString(BSTR source, BSTR* translation) = 0;
    // Slot 16.
    virtual HRESULT StartTranslation(IDispatch* source, IDispatch* sink, IDispatch* progress,
                                     IDispatch* fourth, IDispatch** job) = 0;
};

COM_INTERFACE_TABLE(ITranslationEngine2, COM_METHOD(1, GetSourceLanguage, 1),
                    COM_METHOD(2, GetTargetLanguage, 1), COM_METHOD(3, CreatePreferences, 1),
                    COM_METHOD(4, SetPreferences, 1), COM_METHOD(5, GetPreferences, 1),
                    COM_METHOD(6, TranslateString, 2), COM_METHOD(7, StartTranslation, 5));

// Slots 8 and 11 are not used by the suite.
class ITranslationEngine3 : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ITranslationEngine3, IDispatch, "{CFF7B35C-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7: the engine's description (ITranslationEngineInfo).
    virtual HRESULT GetEngineInfo(IDispatch** info) = 0;
    // Slots 9 and 10.
    virtual HRESULT CreatePreferences(IDispatch** options) = 0;
    virtual HRESULT SetPreferences(IDispatch* options) = 0;
    // Slot 12: the ITranslationError that hears of errors; null for none.
    virtual HRESULT SetErrorSink(IDispatch* alerter) = 0;
    // Slot 13.
    virtual HRESULT GetPreferences(IDispatch** options) = 0;
    // Slot 14.
    virtual HRESULT TranslateString(BSTR source, BSTR* translation) = 0;
    // Slot 15: the same, for word processors that wait for the result.
    virtual HRESULT TranslateStringForWordProcessor(BSTR source, BSTR* translation) = 0;
    // Slot 16.
    virtual HRESULT StartTranslation(IDispatch* source, IDispatch* sink, IDispatch* progress,
                                     IDispatch* fourth, IDispatch** job) = 0;
};

COM_INTERFACE_TABLE(ITranslationEngine3, COM_METHOD(1, GetEngineInfo, 1),
                    COM_METHOD(2, CreatePreferences, 1), COM_METHOD(3, SetPreferences, 1),
                    COM_METHOD(4, SetErrorSink, 1), COM_METHOD(5, GetPreferences, 1),
                    COM_METHOD(6, TranslateString, 2),
                    COM_METHOD(7, TranslateStringForWordProcessor, 2),
                    COM_METHOD(8, StartTranslation, 5));
