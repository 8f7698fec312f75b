#pragma once
// How a program drives its engine: a job starts with one callback object as
// source, sink and progress and an error sink, through the newest
// generation the engine offers; a job stops once, quietly; and the engine's
// markup handling can be turned off. Failures of the engine are thrown
// as HResultException (E_NOINTERFACE for an object that is no engine).

#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"

// The newest generation takes the error sink first (a failure is thrown)
// and starts with the context (none: null); the older ones take the error
// sink with the start.
ComPtr<IDispatch> StartTranslationJob(IDispatch* engine, IDispatch* callbacks, IDispatch* errorSink,
                                      IDispatch* context = nullptr);

// Asks the job to stop (its failures are ignored) and lets it go.
void StopTranslationJob(ComPtr<IDispatch>& job);

// Sets the options "HTML" and "SGML" to "0".
void TurnOffMarkupOptions(IDispatch* options);
