#include "editor/document/workerthread.h"

#include "editor/document/errorloggingwindow.h"
#include "framework/appbase.h"
#include "framework/appcommodule.h"
#include "framework/lateboundcalls.h"
#include "platform/com/apartment.h"
#include "platform/com/hresultexception.h"
#include "platform/com/interthreadmarshal.h"

namespace {

std::atomic<HRESULT> takeOverFailure{S_OK};

// A thread created suspended: its body runs once resumed.
class SuspendedThread {
public:
    explicit SuspendedThread(std::function<void()> body)
        : body_(new std::function<void()>(std::move(body))) {
        handle_ = CreateThread(nullptr, 0, run, body_, CREATE_SUSPENDED, nullptr);
        if (!handle_) {
            delete body_;
            throw HResultException(E_FAIL);
        }
    }
    // A thread that was never resumed never runs.
    ~SuspendedThread() {
        delete body_;
        CloseHandle(handle_);
    }
    SuspendedThread(const SuspendedThread&) = delete;
    SuspendedThread& operator=(const SuspendedThread&) = delete;

    void Resume() {
        body_ = nullptr; // the thread's now
        ResumeThread(handle_);
    }

private:
    static DWORD run(void* parameter) {
        std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(parameter));
        (*body)();
        return 0;
    }

    std::function<void()>* body_;
    HANDLE handle_ = nullptr;
};

// Lets the last reference of a worker object go in its own apartment.
void releaseAtHome(ComPtr<IUnknown> object, const std::shared_ptr<Apartment>& home) {
    auto held = std::make_shared<ComPtr<IUnknown>>(std::move(object));
    if (!home->post({[held] { *held = nullptr; }, [] {}}))
        *held = nullptr;
}

} // namespace

InterfaceStream::InterfaceStream(IDispatch* object) {
    if (object)
        ThrowIfFailed(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, object, stream_.put()));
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
    }
    return *this;
}

ComPtr<IDispatch> InterfaceStream::Take() {
    ComPtr<IDispatch> object;
    if (IStream* stream = stream_.detach())
        ThrowIfFailed(CoGetInterfaceAndReleaseStream(stream, IID_IDispatch, object.putVoid()));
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
                                         std::initializer_list<IDispatch*> interfaces) {
    SuspendedThread thread(
        [held = ComPtr<IUnknown>(self), home = CurrentApartment(), run = std::move(run)]() mutable {
            run();
            releaseAtHome(std::move(held), home);
        });
    try {
        for (IDispatch* object : interfaces)
            streams_.emplace_back(object);
    } catch (...) {
        releaseStreams();
        throw;
    }
    thread.Resume();
    takeOver_.Wait();
}

void BackgroundWorkerThread::RunThread(DWORD apartment, const std::function<void()>& work,
                                       const std::function<void(std::exception_ptr)>& failure) {
    CoInitializeExIfAvailable(nullptr, apartment);
    try {
        ThrowIfFailed(takeOverFailure.load());
        work();
    } catch (...) {
        failed_ = true;
        if (failure)
            failure(std::current_exception());
    }
    releaseStreams();
    takeOver_.Signal();
    finished_.store(true, std::memory_order_release);
    CoUninitialize();
    AppBase::PostKickIdle();
}

ComPtr<IDispatch> BackgroundWorkerThread::TakeInterface(size_t stream) {
    return streams_.at(stream).Take();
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
