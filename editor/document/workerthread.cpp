/*
 * Carries interface pointers from the thread that starts a worker to the worker's own thread and
 * reports what fails there. StartThread marshals each pointer into a stream, hands the run to a
 * reused thread and waits; RunThread takes the pointers out, signals, does the work and marks the
 * worker finished. The shared state is the signal, the streams and the two atomic flags, and an
 * exception on the worker's side goes to a callback.
 */
#include "editor/document/workerthread.h"

#include "framework/appbase.h"
#include "framework/appcommodule.h"
#include "framework/errorloggingwindow.h"
#include "framework/lateboundcalls.h"
#include "platform/com/apartment.h"
#include "platform/com/hresultexception.h"
#include "platform/com/interthreadmarshal.h"
#include "platform/com/releaseathome.h"
#include "platform/win/reusedthreads.h"

namespace {

std::atomic<HRESULT> takeOverFailure{S_OK};

} // namespace

InterfaceStream::InterfaceStream(IDispatch* object, REFIID iid) : iid_(iid) {
    if (object)
        ThrowIfFailed(CoMarshalInterThreadInterfaceInStream(iid, object, stream_.put()));
}

InterfaceStream::~InterfaceStream() {
    if (stream_)
        CoReleaseMarshalData(stream_.get());
}

InterfaceStream& InterfaceStream::operator=(InterfaceStream&& other) noexcept {
    if (this != &other) {
        if (stream_)
            CoReleaseMarshalData(stream_.get());
        stream_ = std::move(other.stream_);
        iid_ = other.iid_;
    }
    return *this;
}

ComPtr<IDispatch> InterfaceStream::Take() {
    ComPtr<IDispatch> object;
    // Detached before the call, since CoGetInterfaceAndReleaseStream releases the stream even when
    // it fails; the destructor must not then use it again, and a second Take finds nothing.
    if (IStream* stream = stream_.detach())
        ThrowIfFailed(CoGetInterfaceAndReleaseStream(stream, iid_, object.putVoid()));
    return object;
}

TakeOverSignal::TakeOverSignal() : starter_(CurrentWaker()) {}

void TakeOverSignal::Signal() {
    if (!signalled_.exchange(true))
        starter_->wake();
}

void TakeOverSignal::Wait() {
    WaitServingCalls([this] { return signalled_.load(); });
}

BackgroundWorkerThread::BackgroundWorkerThread() {
    AfxOleLockApp();
}

BackgroundWorkerThread::~BackgroundWorkerThread() {
    AfxOleUnlockApp();
}

void BackgroundWorkerThread::StartThread(IUnknown* self, std::function<void()> run,
                                         std::initializer_list<Handed> interfaces) {
    try {
        for (const Handed& handed : interfaces)
            streams_.emplace_back(handed.object, handed.iid);
        // `home` is captured here, while still on the starting thread; evaluated inside the lambda
        // it would name the worker's apartment.
        bool started = RunOnReusedThread([held = ComPtr<IUnknown>(self), home = CurrentApartment(),
                                          run = std::move(run)]() mutable {
            run();
            ReleaseAtHome(std::move(held), home);
        });
        if (!started)
            throw HResultException(E_FAIL);
    } catch (...) {
        releaseStreams();
        throw;
    }
    takeOver_.Wait();
}

void BackgroundWorkerThread::RunThread(DWORD apartment,
                                       const std::function<void(const Taken&)>& work,
                                       const std::function<void(std::exception_ptr)>& failure) {
    CoInitializeExIfAvailable(nullptr, apartment);
    try {
        ThrowIfFailed(takeOverFailure.load());
        Taken taken;
        for (InterfaceStream& stream : streams_)
            taken.push_back(stream.Take());
        // Sent before the null check and the work, so the starter waits for the take-over alone.
        takeOver_.Signal();
        if (taken.empty() || !taken.front())
            throw HResultException(E_INVALIDARG);
        work(taken);
    } catch (...) {
        failed_ = true;
        if (failure)
            failure(std::current_exception());
    }
    releaseStreams();
    // Lets the starter go when the take-over itself failed; after a good one the exchange in
    // Signal makes this a no-op.
    takeOver_.Signal();
    // Stored after `failed_` with release order, so a thread that sees Finished() true also sees
    // the final Failed().
    finished_.store(true, std::memory_order_release);
    CoUninitialize();
    AppBase::PostKickIdle();
}

void BackgroundWorkerThread::releaseStreams() {
    streams_.clear();
}

void LogWorkerFailure(std::exception_ptr failure, const std::function<std::string(HRESULT)>& failed,
                      const std::function<std::string()>& internal) {
    try {
        std::rethrow_exception(failure);
    } catch (const HResultException& e) {
        ErrorLoggingWindow::AddLine(failed(e.hr()));
    } catch (...) {
        ErrorLoggingWindow::AddLine(internal());
    }
}

void SetTakeOverFailureForTesting(HRESULT failure) {
    takeOverFailure = failure;
}
