#pragma once
// Served by the caller: progress and the end of a translation job.

#include "platform/com/interfacetable.h"

class ISimplrEzurelationProgress : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ISimplrEzurelationProgress, IDispatch,
                         "{CFF7B351-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7: seconds between progress notes; negative for none.
    virtual HRESULT NotificationFrequency(FLOAT* seconds) = 0;
    // Slot 8: a failure asks the engine to stop.
    virtual HRESULT NoteBytesProcessed(INT bytes) = 0;
    // Slot 9: the last call of a job; 0 when it ended abnormally.
    virtual HRESULT Done(LONG terminatedNormally) = 0;
};

COM_INTERFACE_TABLE(ISimplrEzurelationProgress, COM_METHOD(1, NotificationFrequency, 1),
                    COM_METHOD(2, NoteBytesProcessed, 1), COM_METHOD(3, Done, 1));
