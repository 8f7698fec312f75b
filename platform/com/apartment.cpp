#include "platform/com/apartment.h"

#include "platform/com/messagefilter.h"
#include "platform/com/workerpool.h"
#include "platform/win/tickcount.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace {

class ThreadQueue;

using Clock = std::chrono::steady_clock;

// How often a waiting thread's message filter hears that the wait goes on.
constexpr auto filterInterval = std::chrono::milliseconds(50);
// How long one turn of the event loop serves a burst of calls: an engine
// that reads a long text in pieces would otherwise keep the loop from its
// timers and painting until it has read it all.
constexpr auto longestTurn = std::chrono::milliseconds(5);

// Lives on an STA thread that may run a Qt event loop: a posted event makes
// the loop (a modal one too) run the apartment's calls.
class QueueNotifier : public QObject {
public:
    explicit QueueNotifier(ThreadQueue& queue) : queue_(queue) {}
    static QEvent::Type eventType() {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

protected:
    bool event(QEvent* e) override;

private:
    ThreadQueue& queue_;
};

// One per thread: wakes it from its waits and, while the thread is an STA,
// holds the calls handed to it.
class ThreadQueue : public Waker {
public:
    enum class WaitResult { Done, TimedOut, Canceled };

    ~ThreadQueue() override { close(); }

    void wake() override { signal(); }

    bool post(ApartmentTask task) {
        {
            std::lock_guard lock(mutex_);
            if (!accepting_)
                return false;
            tasks_.push_back(std::move(task));
            postEventLocked();
        }
        signal();
        return true;
    }

    void open() {
        std::lock_guard lock(mutex_);
        accepting_ = true;
        if (QCoreApplication::instance() && !notifier_)
            notifier_ = new QueueNotifier(*this);
    }

    // Ends the apartment: later posts fail and waiting calls are abandoned.
    void close() {
        std::deque<ApartmentTask> abandoned;
        QueueNotifier* notifier = nullptr;
        {
            std::lock_guard lock(mutex_);
            accepting_ = false;
            abandoned.swap(tasks_);
            notifier = std::exchange(notifier_, nullptr);
            eventPosted_ = false;
        }
        for (ApartmentTask& task : abandoned)
            if (task.abandon)
                task.abandon();
        delete notifier;
    }

    // Runs the calls waiting now and those that come while they run, for
    // one turn of the event loop at most.
    void runPending() {
        const Clock::time_point started = Clock::now();
        {
            // Cleared before the calls run: one of them may run a modal
            // loop, which needs an event for the calls that come meanwhile.
            std::lock_guard lock(mutex_);
            eventPosted_ = false;
        }
        while (std::optional<ApartmentTask> task = pop()) {
            task->run();
            if (Clock::now() - started >= longestTurn) {
                // The calls still waiting get a turn of their own.
                std::lock_guard lock(mutex_);
                if (!tasks_.empty())
                    postEventLocked();
                return;
            }
        }
    }

    WaitResult wait(const std::function<bool()>& done, DWORD timeout, bool cancelable) {
        const Clock::time_point started = Clock::now();
        const Clock::time_point deadline =
            timeout == INFINITE ? Clock::time_point::max() : started + milliseconds(timeout);
        const DWORD startedTick = GetTickCount();
        Clock::time_point nextFilterCall = started + filterInterval;
        for (;;) {
            if (done())
                return WaitResult::Done;
            if (std::optional<ApartmentTask> task = pop()) {
                task->run();
                continue;
            }
            IMessageFilter* filter = CurrentMessageFilter();
            Clock::time_point until = std::min(deadline, filter ? nextFilterCall : deadline);
            bool signalled = sleepUntil(until);
            Clock::time_point now = Clock::now();
            if (!signalled && now >= deadline)
                return done() ? WaitResult::Done : WaitResult::TimedOut;
            if (filter && now >= nextFilterCall) {
                nextFilterCall = now + filterInterval;
                DWORD answer = filter->MessagePending(
                    nullptr, TickDifference(GetTickCount(), startedTick), PENDINGTYPE_TOPLEVEL);
                if (cancelable && answer == PENDINGMSG_CANCELCALL && !done())
                    return WaitResult::Canceled;
            }
        }
    }

private:
    static Clock::duration milliseconds(DWORD ms) { return std::chrono::milliseconds(ms); }

    // Told after the lock is let go, so that a sleeper does not wake only
    // to wait for the lock.
    void signal() {
        {
            std::lock_guard lock(mutex_);
            signalled_ = true;
        }
        condition_.notify_one();
    }

    // Sleeps until signalled or `until`; whether signalled.
    bool sleepUntil(Clock::time_point until) {
        std::unique_lock lock(mutex_);
        auto ready = [&] { return signalled_ || !tasks_.empty(); };
        bool signalled = until == Clock::time_point::max()
                             ? (condition_.wait(lock, ready), true)
                             : condition_.wait_until(lock, until, ready);
        signalled_ = false;
        return signalled;
    }

    // Under the lock: close() deletes the notifier only after taking it away
    // here, and its deletion drops the posted event.
    void postEventLocked() {
        if (notifier_ && !eventPosted_) {
            eventPosted_ = true;
            QCoreApplication::postEvent(notifier_, new QEvent(QueueNotifier::eventType()));
        }
    }

    std::optional<ApartmentTask> pop() {
        std::lock_guard lock(mutex_);
        if (tasks_.empty())
            return std::nullopt;
        ApartmentTask task = std::move(tasks_.front());
        tasks_.pop_front();
        return task;
    }

    std::mutex mutex_;
    std::condition_variable condition_;
    std::deque<ApartmentTask> tasks_;
    bool signalled_ = false;
    bool accepting_ = false;
    bool eventPosted_ = false;
    QueueNotifier* notifier_ = nullptr;
};

bool QueueNotifier::event(QEvent* e) {
    if (e->type() != eventType())
        return QObject::event(e);
    queue_.runPending();
    return true;
}

class SingleThreadedApartment : public Apartment {
public:
    explicit SingleThreadedApartment(std::shared_ptr<ThreadQueue> queue)
        : queue_(std::move(queue)), thread_(GetCurrentThreadId()) {
        queue_->open();
    }

    bool isSingleThreaded() const override { return true; }
    bool isCurrent() const override { return GetCurrentThreadId() == thread_; }
    bool post(ApartmentTask task) override { return queue_->post(std::move(task)); }

private:
    std::shared_ptr<ThreadQueue> queue_;
    DWORD thread_;
};

class MultiThreadedApartment : public Apartment {
public:
    bool isSingleThreaded() const override { return false; }
    bool isCurrent() const override;
    bool post(ApartmentTask task) override {
        pool_.post(std::move(task.run));
        return true;
    }

private:
    WorkerPool pool_;
};

struct ThreadState {
    // The apartment ends on its own thread, which owns its notifier.
    ~ThreadState() { queue->close(); }

    std::shared_ptr<ThreadQueue> queue = std::make_shared<ThreadQueue>();
    std::shared_ptr<SingleThreadedApartment> singleThreaded;
    bool multiThreaded = false;
    int initializations = 0;
};

ThreadState& threadState() {
    thread_local ThreadState state;
    return state;
}

bool MultiThreadedApartment::isCurrent() const {
    return !threadState().singleThreaded;
}

} // namespace

HRESULT CoInitializeEx(void*, DWORD flags) {
    ThreadState& state = threadState();
    bool wantsSingle = flags & COINIT_APARTMENTTHREADED;
    if (state.initializations > 0) {
        if (wantsSingle != bool(state.singleThreaded))
            return RPC_E_CHANGED_MODE;
        ++state.initializations;
        return S_FALSE;
    }
    if (wantsSingle)
        state.singleThreaded = std::make_shared<SingleThreadedApartment>(state.queue);
    else
        state.multiThreaded = true;
    state.initializations = 1;
    return S_OK;
}

HRESULT CoInitialize(void* reserved) {
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

void CoUninitialize() {
    ThreadState& state = threadState();
    if (state.initializations == 0 || --state.initializations > 0)
        return;
    if (state.singleThreaded)
        state.queue->close();
    state.singleThreaded.reset();
    state.multiThreaded = false;
}

std::shared_ptr<Apartment> MultithreadedApartment() {
    // Never destroyed: its workers may outlive static destruction.
    static auto* apartment = new std::shared_ptr<Apartment>(new MultiThreadedApartment);
    return *apartment;
}

std::shared_ptr<Apartment> CurrentApartment() {
    ThreadState& state = threadState();
    if (state.singleThreaded)
        return state.singleThreaded;
    return MultithreadedApartment();
}

std::optional<DWORD> JoinedApartment() {
    const ThreadState& state = threadState();
    if (state.initializations == 0)
        return std::nullopt;
    return state.singleThreaded ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED;
}

std::shared_ptr<Waker> CurrentWaker() {
    return threadState().queue;
}

bool WaitServingCalls(const std::function<bool()>& done, DWORD timeout) {
    return threadState().queue->wait(done, timeout, false) == ThreadQueue::WaitResult::Done;
}

namespace {

thread_local int callsWaitedFor = 0;

} // namespace

HRESULT WaitForCall(const std::function<bool()>& done) {
    ++callsWaitedFor;
    auto result = threadState().queue->wait(done, INFINITE, true);
    --callsWaitedFor;
    return result == ThreadQueue::WaitResult::Canceled ? RPC_E_CALL_CANCELED : S_OK;
}

bool WaitingForCall() {
    return callsWaitedFor > 0;
}
