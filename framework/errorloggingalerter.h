#pragma once
// The error sink handed to the engine (ITranslationError): every report but a
// note (severity 1) becomes a line of the error window. It lives in the
// apartment of the thread that makes it, where the engine's reports arrive.

#include "platform/com/dispatchobject.h"
#include "platform/engine/translationerror.h"

class ErrorLoggingAlerter : public DispatchObject<ITranslationError> {
public:
    // Always S_OK.
    HRESULT LogError(LONG severity, LONG code, VARIANT a1, VARIANT a2, VARIANT a3, VARIANT a4,
                     BSTR summary) override;
};
