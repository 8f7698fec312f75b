#pragma once
// Served by the caller: hands the engine the text to work on.

#include "platform/com/interfacetable.h"
#include "platform/com/variant.h"

class ITranslationSource : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ITranslationSource, IDispatch, "{CFF7B365-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7: the next piece; an empty string means the end.
    // STG_E_INVALIDPOINTER for a null `text`.
    virtual HRESULT ReadCharacters(BSTR* text) = 0;
};

COM_INTERFACE_TABLE(ITranslationSource, COM_METHOD(1, ReadCharacters, 1));

// A source that also tells which spans the user gave a part of speech. It
// shares its end of input with ReadCharacters.
class IPOSSettingTranslationSource : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IPOSSettingTranslationSource, IDispatch,
                         "{CFF7B341-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7: the piece, with the settings' starts and lengths (VT_ARRAY |
    // VT_UI4) and names (VT_ARRAY | VT_BSTR).
    virtual HRESULT ReadCharactersWithPOSSettings(BSTR* text, VARIANT* starts, VARIANT* lengths,
                                                  VARIANT* names) = 0;
};

COM_INTERFACE_TABLE(IPOSSettingTranslationSource, COM_METHOD(1, ReadCharactersWithPOSSettings, 4));
