#include "framework/registrykeywatcher.h"

#include "platform/win/hresult.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

namespace {

// The notification is armed again at least this often.
constexpr DWORD kRearmPeriodMs = 2500;

std::atomic<int> liveWatches{0};

} // namespace

struct RegistryKeyWatcher::WatchState {
    Notifier* notifier = nullptr;
    HKEY key = nullptr; // opened for reading; replaced when the key is made anew
    bool watchSubtree = false;
    DWORD notifyFilter = 0;
    HANDLE thread = nullptr;
    HANDLE changeEvent = nullptr;
    HANDLE stopEvent = nullptr;

    // How to find the key again after it was deleted: a handle of our own on
    // the parent and the subkey's name.
    HKEY parent = nullptr;
    std::string subKey;
    std::mutex keyLock;
    DWORD threadId = 0;
    std::atomic<bool> stopping{false};
    // Stop was called on the watcher's own thread, which then frees the state.
    std::atomic<bool> orphaned{false};

    WatchState() { ++liveWatches; }
    ~WatchState() {
        --liveWatches;
        if (key)
            RegCloseKey(key);
        if (parent)
            RegCloseKey(parent);
        for (HANDLE handle : {thread, changeEvent, stopEvent})
            if (handle)
                CloseHandle(handle);
    }

    HKEY openAgain() {
        std::lock_guard lock(keyLock);
        HKEY again = nullptr;
        return RegOpenKeyExA(key, nullptr, 0, KEY_READ, &again) == ERROR_SUCCESS ? again : nullptr;
    }

    bool arm() {
        return RegNotifyChangeKeyValue(key, watchSubtree, notifyFilter, changeEvent, TRUE) ==
               ERROR_SUCCESS;
    }

    // Arms the notification. When the key is gone (it was deleted), opens it
    // again once it exists again and tells the notifier, since its values
    // may have changed meanwhile; until then the watch waits. The new key is
    // armed before the notifier hears of it, so that a change made in answer
    // is not missed.
    void armOrFindAgain() {
        if (arm() || !parent)
            return;
        HKEY found = nullptr;
        if (RegOpenKeyExA(parent, subKey.c_str(), 0, KEY_READ, &found) != ERROR_SUCCESS)
            return;
        {
            std::lock_guard lock(keyLock);
            RegCloseKey(std::exchange(key, found));
        }
        arm();
        notifier->Changed();
    }

    // Arms again before telling the notifier of a change, so that a change
    // made while it is told (or in answer to it) is not missed.
    void run() {
        armOrFindAgain();
        while (!stopping) {
            HANDLE events[] = {changeEvent, stopEvent};
            DWORD woken = WaitForMultipleObjects(2, events, FALSE, kRearmPeriodMs);
            if (woken == WAIT_OBJECT_0 + 1 || stopping)
                break;
            if (woken == WAIT_OBJECT_0) {
                armOrFindAgain();
                notifier->Changed();
            } else if (woken == WAIT_TIMEOUT) {
                // The event stays as it is: a change signalled just after the
                // wait gave up is reported at the next wait.
                armOrFindAgain();
            } else {
                // A failed wait may have hidden a change: report one, and keep
                // watching rather than fall silent.
                notifier->Changed();
                pause();
                ResetEvent(changeEvent);
                armOrFindAgain();
            }
        }
    }

    // Waits one period without relying on the wait functions.
    void pause() {
        for (DWORD waited = 0; waited < kRearmPeriodMs && !stopping; waited += 50)
            Sleep(50);
    }
};

namespace {

[[noreturn]] void failToWatch() {
    throw static_cast<int32_t>(E_FAIL);
}

} // namespace

DWORD RegistryKeyWatcher::RegistryKeyWatcherThread(void* parameter) {
    auto* state = static_cast<WatchState*>(parameter);
    state->run();
    if (state->orphaned)
        delete state;
    return 0;
}

RegistryKeyWatcher::WatchState* RegistryKeyWatcher::StartWatch(WatchState* state) {
    state->changeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    state->stopEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Armed before the constructor returns, so that no change made right
    // after it is missed.
    if (state->key && state->changeEvent && state->stopEvent) {
        state->arm();
        state->thread =
            CreateThread(nullptr, 0, RegistryKeyWatcherThread, state, 0, &state->threadId);
    }
    if (!state->thread) {
        delete state;
        failToWatch();
    }
    return state;
}

RegistryKeyWatcher::RegistryKeyWatcher(Notifier* notifier, HKEY parent, const char* subKey,
                                       bool watchSubtree, DWORD notifyFilter) {
    auto* state = new WatchState;
    state->notifier = notifier;
    state->watchSubtree = watchSubtree;
    state->notifyFilter = notifyFilter;
    state->subKey = subKey ? subKey : "";
    if (RegOpenKeyExA(parent, subKey, 0, KEY_READ, &state->key) != ERROR_SUCCESS ||
        RegOpenKeyExA(parent, nullptr, 0, KEY_READ, &state->parent) != ERROR_SUCCESS) {
        delete state;
        failToWatch();
    }
    state_ = StartWatch(state);
}

int RegistryKeyWatcher::LiveWatchCount() {
    return liveWatches;
}

RegistryKeyWatcher::RegistryKeyWatcher(RegistryKeyWatcher&& other) noexcept
    : state_(std::exchange(other.state_, nullptr)) {}

RegistryKeyWatcher& RegistryKeyWatcher::operator=(const RegistryKeyWatcher& other) {
    if (this == &other)
        return *this;
    Stop();
    if (!other.state_)
        return *this;
    const WatchState& theirs = *other.state_;
    auto* state = new WatchState;
    state->notifier = theirs.notifier;
    state->watchSubtree = theirs.watchSubtree;
    state->notifyFilter = theirs.notifyFilter;
    state->subKey = theirs.subKey;
    state->key = other.state_->openAgain();
    if (theirs.parent)
        RegOpenKeyExA(theirs.parent, nullptr, 0, KEY_READ, &state->parent);
    state_ = StartWatch(state);
    return *this;
}

RegistryKeyWatcher& RegistryKeyWatcher::operator=(RegistryKeyWatcher&& other) noexcept {
    if (this != &other) {
        Stop();
        state_ = std::exchange(other.state_, nullptr);
    }
    return *this;
}

RegistryKeyWatcher::~RegistryKeyWatcher() {
    Stop();
}

void RegistryKeyWatcher::Stop() {
    WatchState* state = std::exchange(state_, nullptr);
    if (!state)
        return;
    state->stopping = true;
    SetEvent(state->stopEvent);
    if (GetCurrentThreadId() == state->threadId) {
        state->orphaned = true;
        return;
    }
    WaitForSingleObject(state->thread, INFINITE);
    delete state;
}
