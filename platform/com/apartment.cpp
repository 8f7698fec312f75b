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

// How often a waiting thread's message filter hears that the wait goes on.
constexpr auto filterInterval = std::chrono::milliseconds(50);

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
    ~ThreadQueue() override { close(); }

    void wake() override {
        std::lock_guard lock(mutex_);
        woken_ = true;
        condition_.notify_all();
    }

    bool post(ApartmentTask task) {
        std::lock_guard lock(mutex_);
        if (!accepting_)
            return false;
        tasks_.push_back(std::move(task));
        condition_.notify_all();
        // Posted under the lock: close() deletes the notifier only after
        // taking it away here, and its deletion drops the posted event.
        if (notifier_ && !eventPosted_) {
            eventPosted_ = true;
            QCoreApplication::postEvent(notifier_, new QEvent(QueueNotifier::eventType()));
        }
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

    // Runs the calls waiting now and those that come while they run.
    void runPending() {
        {
            std::lock_guard lock(mutex_);
            eventPosted_ = false;
        }
        while (std::optional<ApartmentTask> task = pop())
            task->run();
    }

    bool wait(const std::function<bool()>& done, DWORD timeout) {
        using Clock = std::chrono::steady_clock;
        auto deadline = Clock::now() + std::chrono::milliseconds(timeout);
        DWORD started = GetTickCount();
        for (;;) {
            if (done())
                return true;
            std::optional<ApartmentTask> task;
            {
                std::unique_lock lock(mutex_);
                auto ready = [&] { return woken_ || !tasks_.empty(); };
                IMessageFilter* filter = accepting_ ? CurrentMessageFilter() : nullptr;
                auto until = filter ? Clock::now() + filterInterval : deadline;
                if (timeout != INFINITE)
                    until = std::min(until, deadline);
                if (!filter && timeout == INFINITE) {
                    condition_.wait(lock, ready);
                } else if (!condition_.wait_until(lock, until, ready)) {
                    if (timeout != INFINITE && Clock::now() >= deadline)
                        return done();
                    lock.unlock();
                    if (filter)
                        filter->MessagePending(nullptr, TickDifference(GetTickCount(), started),
                                               PENDINGTYPE_TOPLEVEL);
                    continue;
                }
                woken_ = false;
                if (!tasks_.empty()) {
                    task = std::move(tasks_.front());
                    tasks_.pop_front();
                }
            }
            if (task)
                task->run();
        }
    }

private:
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
    bool woken_ = false;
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

std::shared_ptr<Waker> CurrentWaker() {
    return threadState().queue;
}

bool WaitServingCalls(const std::function<bool()>& done, DWORD timeout) {
    return threadState().queue->wait(done, timeout);
}
