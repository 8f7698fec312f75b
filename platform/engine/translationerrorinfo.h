#pragma once
// The engine's error-information object: what an engine error about one
// dictionary field (a user dictionary entry being saved, for example) says
// about that field. It travels as the first argument of
// ITranslationError::LogError.

#include "platform/com/dispatch.h"

class ITranslationErrorInfo : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ITranslationErrorInfo, IDispatch,
                         "{CFF7B36C-B5F9-449B-81DA-2C8978CB4367}");

    // The field as one text: its id in decimal, a TAB, the inflection text,
    // a TAB, the value text ("10\t\tbook"). The receiver frees it.
    virtual HRESULT GetErrorField(BSTR* field) = 0;
};
