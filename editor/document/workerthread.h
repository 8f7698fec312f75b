#pragma once
// What the editor's three background workers share. Each is a callback
// object of the user-interface thread's apartment with a thread of its own:
// its interface pointers are marshalled into streams before its thread
// starts; the starting thread then waits, serving the calls that reach its
// apartment meanwhile, until the worker has taken them over or has failed
// before that, so a start never hangs on its worker and a worker never waits
// for its start. The object holds the application lock while it lives; its
// thread posts WM_KICKIDLE to the main window when it ends, so that the
// document looks at once. The threads are reused ones (RunOnReusedThread),
// since making a thread can cost more than translating a sentence.

#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"
#include "platform/com/stream.h"

#include <atomic>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class Waker;

// An interface derived from IDispatch, marshalled for another thread of the
// process and taken over there once; the marshalled reference is released
// when no one takes it. The thread that takes it may ask the object for
// that interface without a call to the object's apartment.
class InterfaceStream {
public:
    InterfaceStream() = default;
    // `object` is an `iid`. Nothing is marshalled for null; a failure is
    // thrown as HResultException.
    explicit InterfaceStream(IDispatch* object, REFIID iid = IID_IDispatch);
    ~InterfaceStream();
    InterfaceStream(InterfaceStream&& other) noexcept = default;
    InterfaceStream& operator=(InterfaceStream&& other) noexcept;

    // The object as the calling thread may use it; null when nothing was
    // marshalled or it was taken before. A failure is thrown as HResultException.
    ComPtr<IDispatch> Take();

private:
    ComPtr<IStream> stream_;
    IID iid_ = IID_IDispatch;
};

// Tells the thread that started a worker that the worker has its
// interfaces, or will never have them.
class TakeOverSignal {
public:
    // On the starting thread.
    TakeOverSignal();
    // On the worker's thread; a second call does nothing.
    void Signal();
    // On the starting thread: serves the calls that reach its apartment until
    // the worker signals.
    void Wait();

private:
    std::atomic<bool> signalled_{false};
    std::shared_ptr<Waker> starter_;
};

// The thread side of a worker object, which derives from it.
class BackgroundWorkerThread {
public:
    // An interface pointer for the worker's thread, and the interface it is.
    struct Handed {
        Handed(IDispatch* object) : object(object) {}
        Handed(IDispatch* object, REFIID iid) : object(object), iid(iid) {}
        IDispatch* object;
        IID iid = IID_IDispatch;
    };

    bool Finished() const { return finished_.load(std::memory_order_acquire); }
    // Meaningful once finished.
    bool Failed() const { return failed_; }

protected:
    BackgroundWorkerThread();
    virtual ~BackgroundWorkerThread();
    BackgroundWorkerThread(const BackgroundWorkerThread&) = delete;
    BackgroundWorkerThread& operator=(const BackgroundWorkerThread&) = delete;

    // On the starting thread: marshals `interfaces` into streams 0, 1, ...
    // (null ones stay empty), starts a thread with `run` and waits until it
    // has taken them over or failed. The thread holds a
    // reference on `self` (the worker object) while it runs and hands it back
    // to the starting thread's apartment, where the object's references are
    // counted, at its end. Throws HResultException when no thread can be made
    // (E_FAIL) or an interface cannot be marshalled; the thread then never runs.
    void StartThread(IUnknown* self, std::function<void()> run,
                     std::initializer_list<Handed> interfaces);

    // The interfaces as the worker's thread took them over, in the order
    // they were handed; the first is the engine.
    using Taken = std::vector<ComPtr<IDispatch>>;

    // On the worker's thread, as the whole of `run`: joins COM with
    // `apartment` (COINIT_...), takes the interfaces over, tells the starting
    // thread, and runs `work` with them; a null engine fails with
    // E_INVALIDARG. A failure marks the worker failed and goes to `failure`.
    // Then the references are let go, the worker is finished, the thread
    // leaves COM and posts WM_KICKIDLE.
    void RunThread(DWORD apartment, const std::function<void(const Taken&)>& work,
                   const std::function<void(std::exception_ptr)>& failure);

private:
    void releaseStreams();

    TakeOverSignal takeOver_;
    std::vector<InterfaceStream> streams_;
    std::atomic<bool> finished_{false};
    std::atomic<bool> failed_{false};
};

// The failure line of a scanning or context worker: `failed` for an
// HResultException, `internal` for anything else.
void LogWorkerFailure(std::exception_ptr failure, const std::function<std::string(HRESULT)>& failed,
                      const std::function<std::string()>& internal);

// For tests: every worker's thread meets `failure` just before it takes its
// interfaces over; S_OK for none.
void SetTakeOverFailureForTesting(HRESULT failure);
