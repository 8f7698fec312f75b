#include "framework/errorloggingalerter.h"

#include "framework/errorloggingwindow.h"

namespace {

constexpr LONG kSeverityNote = 1;

} // namespace

HRESULT ErrorLoggingAlerter::LogError(LONG severity, LONG code, VARIANT a1, VARIANT a2, VARIANT a3,
                                      VARIANT a4, BSTR summary) {
    if (severity == kSeverityNote)
        return S_OK;
    try {
        ErrorLoggingWindow::LogEngineError(severity, code, a1, a2, a3, a4, summary);
    } catch (...) {
        // The engine hears of nothing: its report is only written down.
    }
    return S_OK;
}
