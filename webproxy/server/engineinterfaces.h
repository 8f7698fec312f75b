#pragma once
// The generations of a translation engine that a page's translation can
// start, newest first, and the error object handed to the older ones.

#include "engine/enginegenerations.h"

struct EngineInterfaces {
    // Asks the engine for its newest generation.
    explicit EngineInterfaces(IUnknown* engine);
    // Starts a job on the newest generation there is; a failure is thrown
    // as a long, E_NOINTERFACE when the engine offers none.
    ComPtr<IDispatch> Start(IDispatch* source, IDispatch* sink, IDispatch* progress);
    void Release();

    EngineGenerations generations;
    // Handed to the older generations at the start.
    ComPtr<IDispatch> errorObject;
};
