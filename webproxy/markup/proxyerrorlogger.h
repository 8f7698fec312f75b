#pragma once
// Collects the errors the engine reports while it translates a page, as
// one text in the UI language, one message a line. The engine may report
// from any thread.

#include "platform/com/comobject.h"
#include "platform/com/dispatchof.h"
#include "platform/engine/translationerror.h"

#include <mutex>
#include <string>

class ProxyErrorLogger : public ComObject<DispatchOf<ITranslationError>> {
public:
    // Notes and warnings (severities 1 and 2) are not kept.
    HRESULT LogError(LONG severity, LONG code, VARIANT a1, VARIANT a2, VARIANT a3, VARIANT a4,
                     BSTR summary) override;
    std::u16string GetText();

private:
    std::mutex lock_;
    std::u16string text_;
};
