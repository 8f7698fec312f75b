#pragma once
// Served by the caller: hears the engine's error reports.

#include "platform/com/interfacetable.h"
#include "platform/com/variant.h"

class ITranslationError : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ITranslationError, IDispatch, "{CFF7B361-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7. Severity 1 is a note, 2 a warning, 3 an error; the four
    // arguments fill the message of `code`.
    virtual HRESULT LogError(LONG severity, LONG code, VARIANT a1, VARIANT a2, VARIANT a3,
                             VARIANT a4, BSTR summary) = 0;
};

COM_INTERFACE_TABLE(ITranslationError, COM_METHOD(1, LogError, 7));
