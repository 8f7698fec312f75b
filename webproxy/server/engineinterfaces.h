#pragma once
// The generations of a translation engine that a page's translation can
// start, newest first, and the error object handed to the older ones.

#include "platform/com/comptr.h"
#include "platform/engine/translationengine.h"

struct EngineInterfaces {
    // Asks the engine for its newest generation: at most one of newest,
    // middle and oldest is set.
    explicit EngineInterfaces(IUnknown* engine);
    // Starts a job on the generation there is; a failure is thrown as a
    // long, E_NOINTERFACE when the engine offers none.
    ComPtr<IDispatch> Start(IDispatch* source, IDispatch* sink, IDispatch* progress);
    void Release();

    ComPtr<IDispatch> engine;
    ComPtr<ITranslationEngine3> newest;
    ComPtr<ITranslationEngine2> middle;
    ComPtr<ITranslationEngine> oldest;
    // Handed to the older generations at the start.
    ComPtr<IDispatch> errorObject;
};
