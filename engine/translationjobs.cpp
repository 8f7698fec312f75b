/*
 * Starts and stops jobs through the newest interface that the engine or job offers, and switches
 * off two engine options. Errors during a start are thrown, while the result of a stop is dropped.
 */
#include "engine/translationjobs.h"

#include "engine/enginegenerations.h"
#include "engine/engineoptionsptr.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/translationjob.h"

ComPtr<IDispatch> StartTranslationJob(IDispatch* engine, IDispatch* callbacks, IDispatch* errorSink,
                                      IDispatch* context) {
    EngineGenerations generations(engine);
    ComPtr<IDispatch> job;
    if (generations.engine3) {
        // Set first, so that a refusal throws before a job exists. The start's fourth argument is
        // the context here, but the error sink in the older generations.
        ThrowIfFailed(generations.engine3->SetErrorSink(errorSink));
        ThrowIfFailed(generations.engine3->StartTranslation(callbacks, callbacks, callbacks,
                                                            context, job.put()));
    } else if (generations.engine2) {
        ThrowIfFailed(generations.engine2->StartTranslation(callbacks, callbacks, callbacks,
                                                            errorSink, job.put()));
    } else if (generations.engine1) {
        ThrowIfFailed(generations.engine1->StartTranslation(callbacks, callbacks, callbacks,
                                                            errorSink, job.put()));
    } else {
        throw HResultException(E_NOINTERFACE);
    }
    return job;
}

void StopTranslationJob(ComPtr<IDispatch>& job) {
    if (!job)
        return;
    // Emptying the caller's pointer before Stop means that a repeated call, or one made from
    // within Stop, finds null and returns.
    ComPtr<IDispatch> stopping = std::move(job);
    if (auto newer = stopping.query<ITranslationJob2>())
        newer->Stop();
    else if (auto older = stopping.query<ITranslationJob>())
        older->Stop();
}

void TurnOffMarkupOptions(IDispatch* options) {
    EngineOptionsPtr engineOptions(options);
    engineOptions.PutString(u"HTML", u"0");
    engineOptions.PutString(u"SGML", u"0");
}
