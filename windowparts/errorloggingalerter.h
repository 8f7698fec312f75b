#pragma once
// The error sink both translation windows hand the engine: each report the
// engine logs is filtered by its severity, put into words in the UI
// language and shown as the error alert. The engine is never kept waiting
// for the user: the alert is shown after LogError has returned, on the
// user-interface thread, one alert after the other in the order of the
// reports.

#include "platform/com/dispatchobject.h"
#include "platform/engine/translationerror.h"
#include "platform/ui/hwnd.h"

#include <string>

class SimpleErrorLoggingAlerter : public DispatchObject<ITranslationError> {
public:
    explicit SimpleErrorLoggingAlerter(HWND owner) : owner_(owner) {}

    // Always S_OK, whether or not a report is shown.
    HRESULT LogError(LONG severity, LONG code, VARIANT a1, VARIANT a2, VARIANT a3, VARIANT a4,
                     BSTR summary) override;

    // Shows one message (user-interface thread): the error alert over the
    // owner window while that still exists, else without owner.
    virtual void Report(const std::u16string& message);
    // Severities above 1.
    virtual bool ShouldReport(LONG severity, LONG code);
    // The engine error's text in the UI language.
    virtual std::u16string FormatReport(LONG severity, LONG code, const VARIANT& a1,
                                        const VARIANT& a2, const VARIANT& a3, const VARIANT& a4,
                                        BSTR summary);

    HWND GetOwner() const { return owner_; }

private:
    HWND owner_;
};

// The sink the windows make: every severity but 1 and 2 is shown, over the
// program's default owner.
class ErrorLoggingAlerter : public SimpleErrorLoggingAlerter {
public:
    using SimpleErrorLoggingAlerter::SimpleErrorLoggingAlerter;

    void Report(const std::u16string& message) override;
    bool ShouldReport(LONG severity, LONG code) override;
};
