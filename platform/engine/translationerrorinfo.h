#pragma once
// The detail of a field error that the engine hands as the first argument of
// ITranslationError::LogError: which field of a dictionary entry, the
// inflection concerned and the offending value.

#include "platform/com/interfacetable.h"

class ITranslationErrorInfo : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ITranslationErrorInfo, IDispatch,
                         "{CFF7B36C-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7.
    virtual HRESULT GetValueText(BSTR* value) = 0;
    // Slot 8: 1 part of speech ... 13 source.
    virtual HRESULT GetFieldID(LONG* field) = 0;
    // Slot 9: empty when no inflection is concerned.
    virtual HRESULT GetInflectionText(BSTR* inflection) = 0;
};

COM_INTERFACE_TABLE(ITranslationErrorInfo, COM_METHOD(1, GetValueText, 1),
                    COM_METHOD(2, GetFieldID, 1), COM_METHOD(3, GetInflectionText, 1));
