#pragma once
// Hears when the engine is done with a page's translation job: Done sets
// the event the connection waits on.

#include "platform/com/comobject.h"
#include "platform/com/dispatchof.h"
#include "platform/engine/translationprogress.h"
#include "platform/win/sync.h"

class Progress : public ComObject<DispatchOf<ISimplrEzurelationProgress>> {
public:
    // The event belongs to the caller and outlives the job's wait.
    explicit Progress(HANDLE doneEvent) : doneEvent_(doneEvent) {}

    // -1: no progress notes wanted.
    HRESULT NotificationFrequency(FLOAT* seconds) override;
    HRESULT NoteBytesProcessed(INT bytes) override;
    HRESULT Done(LONG terminatedNormally) override;

private:
    HANDLE doneEvent_;
};
