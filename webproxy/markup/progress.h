#pragma once
// Hears when the engine is done with a page's translation job: Done sets
// the event the connection waits on, and tells whether the job ended
// normally.

#include "platform/com/comobject.h"
#include "platform/com/dispatchof.h"
#include "platform/engine/translationprogress.h"
#include "platform/win/sync.h"

#include <atomic>

class Progress : public ComObject<DispatchOf<ISimplrEzurelationProgress>> {
public:
    // Holds the event of its own: an engine may call Done after the caller
    // gave up waiting and closed it.
    explicit Progress(HANDLE doneEvent) : doneEvent_(DuplicateHandle(doneEvent)) {}

    // -1: no progress notes wanted.
    HRESULT NotificationFrequency(FLOAT* seconds) override;
    HRESULT NoteBytesProcessed(INT bytes) override;
    HRESULT Done(LONG terminatedNormally) override;

    // Done came, saying the job had not ended normally.
    bool EndedAbnormally() const { return abnormal_; }

private:
    ScopedHandle doneEvent_;
    std::atomic<bool> abnormal_{false};
};
