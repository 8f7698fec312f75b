#pragma once
// The members the translation windows' automation interfaces begin with,
// the same in both with the same dispatch ids. No IID of its own: each
// interface derives from it and lists its entries in its own table.

#include "platform/com/interfacetable.h"

class ITranslationWindowMembers : public IDispatch {
public:
    // Each a reference of the caller's.
    virtual HRESULT GetEngineEtc(IDispatch** engine, IDispatch** prefs, IDispatch** engineSpec) = 0;
    virtual HRESULT SetEngineEtc(IDispatch* engine, IDispatch* prefs, IDispatch* engineSpec) = 0;
    virtual HRESULT Select() = 0;
    virtual HRESULT get_WindowVisible(LONG* visible) = 0;
    virtual HRESULT put_WindowVisible(LONG visible) = 0;
    virtual HRESULT get_WindowTitle(BSTR* title) = 0;
    virtual HRESULT put_WindowTitle(BSTR title) = 0;
    virtual HRESULT get_SourceText(BSTR* text) = 0;
    virtual HRESULT put_SourceText(BSTR text) = 0;
    virtual HRESULT get_TranslatedText(BSTR* text) = 0;
};

// The table entries of the members above, first in each interface's table.
#define TRANSLATION_WINDOW_MEMBER_ENTRIES                                                          \
    COM_METHOD(0x65, GetEngineEtc, 3), COM_METHOD(0x66, SetEngineEtc, 3),                          \
        COM_METHOD(0x6f, Select, 0), COM_PROPERTY_GET(0x83, WindowVisible, get_WindowVisible, 1),  \
        COM_PROPERTY_PUT(0x83, WindowVisible, put_WindowVisible, 1),                               \
        COM_PROPERTY_GET(0x84, WindowTitle, get_WindowTitle, 1),                                   \
        COM_PROPERTY_PUT(0x84, WindowTitle, put_WindowTitle, 1),                                   \
        COM_PROPERTY_GET(0x85, SourceText, get_SourceText, 1),                                     \
        COM_PROPERTY_PUT(0x85, SourceText, put_SourceText, 1),                                     \
        COM_PROPERTY_GET(0x86, TranslatedText, get_TranslatedText, 1)
