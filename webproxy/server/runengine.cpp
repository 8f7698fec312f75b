// A page's translation job: the engine reads the page through the source,
// writes through the sink, and calls Done on the progress object.

#include "engine/enginegenerations.h"
#include "platform/com/hresultexception.h"
#include "webproxy/markup/progress.h"
#include "webproxy/markup/proxyerrorlogger.h"
#include "webproxy/server/engineexceptions.h"
#include "webproxy/server/engineinterfaces.h"
#include "webproxy/server/httpconnectionthread.h"
#include "webproxy/server/messagewaits.h"
#include "webproxy/server/syncevent.h"

EngineInterfaces::EngineInterfaces(IUnknown* object) {
    EngineGenerations generations(ComPtr<IUnknown>(object).query<IDispatch>().get());
    engine = generations.engine;
    newest = generations.engine3;
    middle = generations.engine2;
    oldest = generations.engine1;
}

ComPtr<IDispatch> EngineInterfaces::Start(IDispatch* source, IDispatch* sink, IDispatch* progress) {
    ComPtr<IDispatch> job;
    HRESULT hr = E_NOINTERFACE;
    if (newest)
        hr = newest->StartTranslation(source, sink, progress, nullptr, job.put());
    else if (middle)
        hr = middle->StartTranslation(source, sink, progress, errorObject.get(), job.put());
    else if (oldest)
        hr = oldest->StartTranslation(source, sink, progress, errorObject.get(), job.put());
    if (FAILED(hr))
        throw long(hr);
    return job;
}

void EngineInterfaces::Release() {
    errorObject = nullptr;
    oldest = nullptr;
    middle = nullptr;
    newest = nullptr;
    engine = nullptr;
}

void HTTPConnectionThread::RunEngine(IUnknown* engine, IDispatch* source, IDispatch* sink,
                                     std::u16string& errorText) {
    ComPtr<IUnknown> given;
    given.attach(engine);
    SyncEvent done;
    HANDLE doneHandle = done.GetHandle();
    ComPtr<Progress> progress = MakeComObject<Progress>(doneHandle);
    ComPtr<ProxyErrorLogger> logger = MakeComObject<ProxyErrorLogger>();
    // A stop request wakes the wait too; the engine then has a little time
    // to end the job before the connection gives up on it.
    ScopedHandle stopped(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ConnectionStop::Waker waker(&stop_, [handle = stopped.get()] { SetEvent(handle); });
    try {
        EngineInterfaces interfaces(given.get());
        if (interfaces.newest) {
            HRESULT hr = interfaces.newest->SetErrorSink(logger.get());
            if (FAILED(hr))
                throw long(hr);
        } else {
            interfaces.errorObject = logger.get();
        }
        setJob(interfaces.Start(source, sink, progress.get()), true);
        given = nullptr;
        if (stop_.IsRequested())
            SetEvent(stopped.get());
        HANDLE handles[] = {doneHandle, stopped.get()};
        bool done = true;
        if (WaitForHandlesWithMessages(2, handles) == WAIT_OBJECT_0 + 1) {
            NotifyStop();
            done = WaitWithMessages(doneHandle, ConnectionLimits::kEngineStopGraceMilliseconds);
        }
        translationEnded();
        interfaces.Release();
        // A job that did not end normally did not translate the whole page.
        if (!done || progress->EndedAbnormally())
            throw ExceptionFromEngine(logger->GetText());
    } catch (...) {
        translationEnded();
        throw ExceptionFromEngine(logger->GetText());
    }
    errorText = logger->GetText();
}
