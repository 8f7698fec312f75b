#include "platform/win/sync.h"

#include "platform/win/watchbriefly.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <vector>

// Every object's state and every wait's list live under one lock, so that
// waits on several objects at once stay simple; it is never destroyed, as
// threads may still wait when the program ends. Each sleeping wait has a
// wake-up of its own, listed with the objects it waits on: signalling an
// object wakes only its own waiters. Events are often set a moment after
// the wait starts: a wait watches the flags a moment before it sleeps.
namespace {

std::mutex& stateLock() {
    static auto* m = new std::mutex;
    return *m;
}

struct Waiter {
    std::condition_variable wake;
};

} // namespace

struct KernelObject {
    enum class Kind { Event, Thread };
    explicit KernelObject(Kind k) : kind(k) {}
    virtual ~KernelObject() = default;

    Kind kind;
    std::atomic<int> references{1};
    // Changed under stateLock(); read without it only to watch for it.
    std::atomic<bool> signalled{false};
    bool manualReset = true;
    // The sleeping waits on this object.
    std::vector<Waiter*> waiters;

    // Under stateLock(): a waiter it wakes needs the lock to return, so the
    // object is not touched once the lock is let go.
    void signal() {
        signalled.store(true, std::memory_order_relaxed);
        for (Waiter* waiter : waiters)
            waiter->wake.notify_one();
    }

    // Under stateLock(): whether it was set; an auto-reset event is reset
    // by the one who finds it set.
    bool take() {
        if (!signalled.load(std::memory_order_relaxed))
            return false;
        if (kind == Kind::Event && !manualReset)
            signalled.store(false, std::memory_order_relaxed);
        return true;
    }

    void addRef() { references.fetch_add(1); }
    void release() {
        if (references.fetch_sub(1) == 1)
            delete this;
    }
};

namespace {

struct ThreadObject : KernelObject {
    ThreadObject() : KernelObject(Kind::Thread) {}
    LPTHREAD_START_ROUTINE start = nullptr;
    void* parameter = nullptr;
    DWORD exitCode = STILL_ACTIVE;
    bool started = false;
    DWORD suspendCount = 0;
    DWORD id = 0;
};

std::atomic<DWORD> nextThreadId{1};
thread_local DWORD currentThreadId = 0;

void runThread(ThreadObject* t) {
    DWORD code = t->start(t->parameter);
    {
        std::lock_guard lock(stateLock());
        t->exitCode = code;
        t->signal();
    }
    t->release();
}

void startThread(ThreadObject* t) {
    t->addRef(); // held by the running thread
    std::thread([t] {
        currentThreadId = t->id;
        runThread(t);
    }).detach();
}

// Under stateLock(): takes every object of a wait for all, each listed
// once, or none; or the first of a wait for any that is set. The index
// that satisfied the wait, or -1.
long takeSatisfying(DWORD count, const HANDLE* objects, bool waitAll) {
    if (!waitAll) {
        for (DWORD i = 0; i < count; ++i)
            if (objects[i]->take())
                return long(i);
        return -1;
    }
    for (DWORD i = 0; i < count; ++i)
        if (!objects[i]->signalled.load(std::memory_order_relaxed))
            return -1;
    for (DWORD i = 0; i < count; ++i)
        if (std::find(objects, objects + i, objects[i]) == objects + i)
            objects[i]->take();
    return 0;
}

} // namespace

HANDLE CreateEventW(void*, BOOL manualReset, BOOL initialState, LPCWSTR name) {
    if (name)
        return nullptr;
    auto* e = new KernelObject(KernelObject::Kind::Event);
    e->manualReset = manualReset != FALSE;
    e->signalled = initialState != FALSE;
    return e;
}

BOOL SetEvent(HANDLE event) {
    if (!event || event->kind != KernelObject::Kind::Event)
        return FALSE;
    // The waiter it wakes may close the last other handle at once: the
    // event lives until this call is done with it.
    event->addRef();
    {
        std::lock_guard lock(stateLock());
        event->signal();
    }
    event->release();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    if (!event || event->kind != KernelObject::Kind::Event)
        return FALSE;
    std::lock_guard lock(stateLock());
    event->signalled.store(false, std::memory_order_relaxed);
    return TRUE;
}

HANDLE CreateThread(void*, size_t, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD creationFlags, DWORD* threadId) {
    if (!start)
        return nullptr;
    auto* t = new ThreadObject;
    t->start = start;
    t->parameter = parameter;
    t->id = nextThreadId.fetch_add(1);
    if (threadId)
        *threadId = t->id;
    if (creationFlags & CREATE_SUSPENDED) {
        t->suspendCount = 1;
    } else {
        t->started = true;
        startThread(t);
    }
    return t;
}

DWORD ResumeThread(HANDLE thread) {
    if (!thread || thread->kind != KernelObject::Kind::Thread)
        return DWORD(-1);
    auto* t = static_cast<ThreadObject*>(thread);
    bool start = false;
    DWORD previous;
    {
        std::lock_guard lock(stateLock());
        previous = t->suspendCount;
        if (t->suspendCount > 0 && --t->suspendCount == 0 && !t->started) {
            t->started = true;
            start = true;
        }
    }
    if (start)
        startThread(t);
    return previous;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
    if (!thread || thread->kind != KernelObject::Kind::Thread || !exitCode)
        return FALSE;
    std::lock_guard lock(stateLock());
    *exitCode = static_cast<ThreadObject*>(thread)->exitCode;
    return TRUE;
}

DWORD GetCurrentThreadId() {
    if (currentThreadId == 0)
        currentThreadId = nextThreadId.fetch_add(1);
    return currentThreadId;
}

void Sleep(DWORD milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &object, TRUE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !objects)
        return WAIT_FAILED;
    for (DWORD i = 0; i < count; ++i)
        if (!objects[i])
            return WAIT_FAILED;

    if (milliseconds != 0)
        WatchBriefly(
            [&] {
                for (DWORD i = 0; i < count; ++i) {
                    bool set = objects[i]->signalled.load(std::memory_order_relaxed);
                    if (set != bool(waitAll))
                        return set;
                }
                return bool(waitAll);
            },
            std::min<std::chrono::nanoseconds>(kWatchBeforeSleep,
                                               std::chrono::milliseconds(milliseconds)));
    std::unique_lock lock(stateLock());
    long index = takeSatisfying(count, objects, waitAll != FALSE);
    if (index >= 0 || milliseconds == 0)
        return index >= 0 ? WAIT_OBJECT_0 + DWORD(index) : WAIT_TIMEOUT;
    Waiter self;
    for (DWORD i = 0; i < count; ++i)
        objects[i]->waiters.push_back(&self);
    auto ready = [&] { return (index = takeSatisfying(count, objects, waitAll != FALSE)) >= 0; };
    if (milliseconds == INFINITE)
        self.wake.wait(lock, ready);
    else
        self.wake.wait_until(
            lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds),
            ready);
    // An object listed twice holds this wait twice.
    for (DWORD i = 0; i < count; ++i) {
        std::vector<Waiter*>& waiters = objects[i]->waiters;
        waiters.erase(std::find(waiters.begin(), waiters.end(), &self));
    }
    return index >= 0 ? WAIT_OBJECT_0 + DWORD(index) : WAIT_TIMEOUT;
}

HANDLE DuplicateHandle(HANDLE object) {
    if (object)
        object->addRef();
    return object;
}

BOOL CloseHandle(HANDLE object) {
    if (!object)
        return FALSE;
    object->release();
    return TRUE;
}

void InitializeCriticalSection(CRITICAL_SECTION*) {}
void DeleteCriticalSection(CRITICAL_SECTION*) {}
void EnterCriticalSection(CRITICAL_SECTION* section) {
    section->mutex.lock();
}
void LeaveCriticalSection(CRITICAL_SECTION* section) {
    section->mutex.unlock();
}

LONG InterlockedIncrement(volatile LONG* value) {
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedDecrement(volatile LONG* value) {
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchange(volatile LONG* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
