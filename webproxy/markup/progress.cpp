/*
 * Turns the end of an engine's job into a flag and an event.
 */
#include "webproxy/markup/progress.h"

HRESULT Progress::NotificationFrequency(FLOAT* seconds) {
    if (!seconds)
        return E_POINTER;
    *seconds = -1.0f;
    return S_OK;
}

HRESULT Progress::NoteBytesProcessed(INT) {
    return S_OK;
}

HRESULT Progress::Done(LONG terminatedNormally) {
    // Stored before SetEvent, so that a waiter woken by the event reads the outcome.
    if (!terminatedNormally)
        abnormal_ = true;
    return SetEvent(doneEvent_.get()) ? S_OK : E_FAIL;
}
