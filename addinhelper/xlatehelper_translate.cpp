// Synchronous and background translation.

#include "addinhelper/helpererror.h"
#include "addinhelper/synccallbacks.h"
#include "addinhelper/xlatehelper.h"
#include "addinhelper/xlatehelperjob.h"
#include "platform/com/combstr.h"
#include "platform/engine/translationjob.h"

namespace {

// Stops an engine job through the newest job interface it answers.
HRESULT StopEngineJob(IDispatch* job) {
    const ComPtr<IDispatch> object(job);
    // A job that serves both interfaces is stopped through the newer one alone. A failure of that
    // Stop is returned as it is, without a second try through ITranslationJob.
    if (auto newer = object.query<ITranslationJob2>())
        return newer->Stop();
    if (auto older = object.query<ITranslationJob>())
        return older->Stop();
    // A job that answers neither interface counts as a failed stop: StopTranslate reports it,
    // SyncTranslate ignores it.
    return E_OUTOFMEMORY;
}

} // namespace

HRESULT XlateHelper::SyncTranslate(BSTR source, BSTR* translation) {
    if (!translation)
        return E_POINTER;
    *translation = nullptr;
    if (!engine_)
        return NoEngineError();
    // Calls that come during the wait may drop the helper's engine; this
    // translation keeps its own.
    const ComPtr<ITranslationEngine3> engine = engine_;
    // Auto-reset and unsignalled at first. Each call has its own event, so a translation started
    // from inside another's message pump cannot end the outer wait.
    const ScopedHandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!event)
        return ReportHelperError(kSyncTranslationFailed, E_FAIL);
    // Shared ownership, because the engine may hold the callback objects longer than this call
    // lasts, and they need the bound as long as they live.
    auto bound = std::make_shared<WaitBound>(EngineSilenceLimit());
    ComPtr<SyncSource> syncSource = MakeComObject<SyncSource>(ComBstr(source).str(), bound);
    ComPtr<SyncSink> sink = MakeComObject<SyncSink>(bound);
    ComPtr<SyncProgress> progress = MakeComObject<SyncProgress>(event.get(), bound);
    ComPtr<IDispatch> job;
    HRESULT hr =
        engine->StartTranslation(syncSource.get(), sink.get(), progress.get(), nullptr, job.put());
    if (FAILED(hr)) {
        progress->Detach();
        return ReportHelperError(kSyncTranslationFailed, hr);
    }
    const PumpEnd end = WaitWithMessagePump(event.get(), *bound);
    // Done on each outcome before the result is looked at: progress was given the bare handle,
    // which closes when this function returns, while the engine may still hold progress.
    progress->Detach();
    if (end != PumpEnd::Done) {
        // The engine is told to stop; what it still sends goes nowhere.
        if (job)
            StopEngineJob(job.get());
        return ReportHelperError(kSyncTranslationFailed,
                                 end == PumpEnd::TimedOut ? RPC_E_TIMEOUT : E_ABORT);
    }
    // The end of the wait alone does not mean success. After an abnormal end the text gathered so
    // far is dropped and the caller's string stays null.
    if (!progress->EndedNormally())
        return ReportHelperError(kSyncTranslationFailed, E_ABORT);
    *translation = ComBstr(sink->Text()).detach();
    return *translation ? S_OK : ReportHelperError(kSyncTranslationFailed, E_OUTOFMEMORY);
}

HRESULT XlateHelper::SyncTranslateForWord(BSTR source, BSTR* translation) {
    if (!translation)
        return E_POINTER;
    *translation = nullptr;
    if (!engine_)
        return NoEngineError();
    const ComPtr<ITranslationEngine3> engine = engine_;
    // The engine gets a string built here, not the caller's. The inner ComBstr lives until the end
    // of the statement, so its view is valid while it is copied.
    const ComBstr text(ComBstr(source).view());
    // One direct call, without callbacks, event or wait limit. The engine writes straight into the
    // caller's pointer, so the cleanup on failure falls to this method.
    HRESULT hr = engine->TranslateStringForWordProcessor(text.get(), translation);
    if (FAILED(hr)) {
        // The engine may have stored a string before it failed. SysFreeString accepts null, and
        // clearing the pointer keeps the caller from freeing the string again.
        SysFreeString(*translation);
        *translation = nullptr;
        return ReportHelperError(kSyncTranslationFailed, hr);
    }
    // An engine may succeed and leave the pointer null; the caller is then given an empty string.
    if (!*translation)
        *translation = ComBstr(std::u16string_view()).detach();
    return S_OK;
}

HRESULT XlateHelper::StartTranslate(IDispatch* filter) {
    if (!engine_)
        return NoEngineError();
    // The helper tracks one background translation at a time. The result is ignored, so a failed
    // stop of the old one does not prevent the new one.
    StopTranslate();
    const ComPtr<ITranslationEngine3> engine = engine_;
    ComPtr<XlateHelperJob> job = MakeComObject<XlateHelperJob>(filter);
    job_ = job.get();
    // The job object serves four callback interfaces; the cast settles that its IDispatch is the
    // one reached through ITranslationSource. The same pointer then goes to the engine as source,
    // sink and progress.
    jobDispatch_ = static_cast<ITranslationSource*>(job.get());
    ComPtr<IDispatch> engineJob;
    const HRESULT hr = engine->StartTranslation(jobDispatch_.get(), jobDispatch_.get(),
                                                jobDispatch_.get(), nullptr, engineJob.put());
    // engineJob_ has not been set yet, so clearing these two fields leaves no trace of the failed
    // start.
    if (FAILED(hr)) {
        job_ = nullptr;
        jobDispatch_ = nullptr;
        return ReportHelperError(kAsyncTranslationFailed, hr);
    }
    engineJob_ = std::move(engineJob);
    return S_OK;
}

HRESULT XlateHelper::StopTranslate() {
    if (!engineJob_)
        return S_OK;
    // Taken first: a call that arrives while the engine stops finds nothing to stop.
    const ComPtr<IDispatch> engineJob = std::move(engineJob_);
    // Held in a local until Stop has returned, so that the helper's reference to the callback
    // object lasts through callbacks the engine makes while stopping.
    const ComPtr<IDispatch> jobDispatch = std::move(jobDispatch_);
    job_ = nullptr;
    const HRESULT hr = StopEngineJob(engineJob.get());
    // The fields stay cleared after a failure too: a second StopTranslate finds no job and returns
    // S_OK.
    if (FAILED(hr))
        return ReportHelperError(kAsyncStopFailed, hr);
    return S_OK;
}
