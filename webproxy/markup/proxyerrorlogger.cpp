/*
 * Formats the engine's errors and appends them to one text under a lock.
 */
#include "webproxy/markup/proxyerrorlogger.h"

#include "framework/engineerrortext.h"

HRESULT ProxyErrorLogger::LogError(LONG severity, LONG code, VARIANT a1, VARIANT a2, VARIANT a3,
                                   VARIANT a4, BSTR summary) {
    if (severity == 1 || severity == 2)
        return S_OK;
    try {
        // Formatted before the lock is taken, so other threads wait for the append alone.
        std::u16string message = FormatEngineErrorW(code, a1, a2, a3, a4, summary);
        std::lock_guard lock(lock_);
        if (!text_.empty())
            text_ += u'\n';
        text_ += message;
    } catch (...) {
        // No exception may leave a COM method.
        return E_FAIL;
    }
    return S_OK;
}

std::u16string ProxyErrorLogger::GetText() {
    std::lock_guard lock(lock_);
    return text_;
}
