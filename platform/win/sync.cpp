#include "platform/win/sync.h"

#include "platform/win/watchbriefly.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <vector>

// The waits' lists live under one lock, so that waits on several objects
// at once stay simple; it is never destroyed, as threads may still wait when
// the program ends. Each sleeping wait has a wake-up of its own, listed with
// the objects it waits on: signalling an object wakes only its own waiters.
// An event set while no one sleeps on it, and a wait for any one object
// that finds it set, touch only the object itself: a worker and the thread
// that answers it then pass one cache line between them, not the lock too.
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
    // Set without the lock; reset without it by the wait it satisfies.
    std::atomic<bool> signalled{false};
    bool manualReset = true;
    // How many sleeping waits list this object: one that signals looks for
    // them under the lock only when there are some. Changed under the lock.
    std::atomic<size_t> sleepers{0};
    // Under stateLock(): the sleeping waits on this object.
    std::vector<Waiter*> waiters;

    // A sleeper counted before it looks at the flag and a flag set before
    // its sleepers are counted (both sequentially consistent): one of the
    // two sees the other, so no wake-up is lost.
    void signal() {
        signalled.store(true);
        if (sleepers.load() == 0)
            return;
        std::lock_guard lock(stateLock());
        wakeSleepers();
    }

    // Under stateLock().
    void signalLocked() {
        signalled.store(true);
        wakeSleepers();
    }
    void wakeSleepers() {
        for (Waiter* waiter : waiters)
            waiter->wake.notify_one();
    }

    // Whether it was set; an auto-reset event is reset by the one who
    // finds it set.
    bool take() {
        if (!signalled.load())
            return false;
        if (kind == Kind::Thread || manualReset)
            return true;
        bool set = true;
        return signalled.compare_exchange_strong(set, false);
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
    }
    t->signal();
    t->release();
}

void startThread(ThreadObject* t) {
    t->addRef(); // held by the running thread
    std::thread([t] {
        currentThreadId = t->id;
        runThread(t);
    }).detach();
}

bool isSignalled(KernelObject* o) {
    return o->signalled;
}

// Under stateLock(): takes every object of a wait for all, each listed
// once; none when one of them was taken meanwhile by a wait for any.
bool takeAll(DWORD count, const HANDLE* objects) {
    for (DWORD i = 0; i < count; ++i) {
        if (std::find(objects, objects + i, objects[i]) != objects + i)
            continue;
        if (!objects[i]->take()) {
            for (DWORD j = 0; j < i; ++j)
                if (std::find(objects, objects + j, objects[j]) == objects + j)
                    objects[j]->signalLocked();
            return false;
        }
    }
    return true;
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
    event->signal();
    event->release();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    if (!event || event->kind != KernelObject::Kind::Event)
        return FALSE;
    event->signalled = false;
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

    // Returns the index that satisfied the wait, or -1. A wait for all
    // takes them under the lock, so that two such waits never each take a
    // part.
    auto satisfied = [&]() -> long {
        if (waitAll) {
            for (DWORD i = 0; i < count; ++i)
                if (!isSignalled(objects[i]))
                    return -1;
            return takeAll(count, objects) ? 0 : -1;
        }
        for (DWORD i = 0; i < count; ++i)
            if (objects[i]->take())
                return long(i);
        return -1;
    };

    // Events are often set a moment after the wait starts.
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

    long index = -1;
    if (!waitAll && (index = satisfied()) >= 0)
        return WAIT_OBJECT_0 + DWORD(index);
    std::unique_lock lock(stateLock());
    if (waitAll && (index = satisfied()) >= 0)
        return WAIT_OBJECT_0;
    if (milliseconds == 0)
        return WAIT_TIMEOUT;
    Waiter self;
    for (DWORD i = 0; i < count; ++i) {
        objects[i]->waiters.push_back(&self);
        objects[i]->sleepers.fetch_add(1);
    }
    auto ready = [&] { return (index = satisfied()) >= 0; };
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
        objects[i]->sleepers.fetch_sub(1);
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
