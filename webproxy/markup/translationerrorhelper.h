#pragma once
// Reports an error to the caller's ITranslationError object, composing the
// summary from the engine error message table when none is given.

#include "platform/com/comptr.h"
#include "platform/com/comvariant.h"

#include <vector>

class ITranslationErrorHelper {
public:
    // `errorObject` may be null: every report is then dropped.
    explicit ITranslationErrorHelper(IUnknown* errorObject) : errorObject_(errorObject) {}
    virtual ~ITranslationErrorHelper() = default;

    virtual bool ComposeSummaryWhenMissing() const { return true; }
    virtual bool SetThreadErrorInformation() const { return true; }

    // Up to four arguments; `summary` may be null. A failing report is
    // thrown as its HRESULT (int32_t).
    HRESULT LogError(LONG severity, LONG code, const std::vector<ComVariant>& arguments,
                     const char16_t* summary = nullptr);

private:
    ComPtr<IUnknown> errorObject_;
};
