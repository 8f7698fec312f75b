#pragma once
// Watches one registry key (and, if asked, the keys under it) from a thread
// of its own, and tells a notifier each time it changes, whichever program
// changed it.

#include "platform/registry/registry.h"

class RegistryKeyWatcher {
public:
    class Notifier {
    public:
        virtual ~Notifier() = default;
        // Called on the watcher's thread: set a flag, post a message, no more.
        virtual void Changed() = 0;
    };

    // Not watching.
    RegistryKeyWatcher() = default;
    // Watches parent\subKey with `notifyFilter` as for RegNotifyChangeKeyValue.
    // Throws the HRESULT E_FAIL (as a 32-bit integer) when the key cannot be
    // opened or the thread cannot be started.
    RegistryKeyWatcher(Notifier* notifier, HKEY parent, const char* subKey, bool watchSubtree,
                       DWORD notifyFilter);
    // Takes the other's watch over.
    RegistryKeyWatcher(RegistryKeyWatcher&& other) noexcept;
    // Stops this watch; then, when the other watches, starts a second,
    // independent watch of the same key. Throws as the constructor does.
    RegistryKeyWatcher& operator=(const RegistryKeyWatcher& other);
    RegistryKeyWatcher& operator=(RegistryKeyWatcher&& other) noexcept;
    ~RegistryKeyWatcher();

    // Ends the watch and waits for the thread. Called from inside Changed it
    // cannot wait: the thread then ends by itself once Changed returns.
    void Stop();
    bool IsWatching() const { return state_ != nullptr; }

    // Watches of the process whose thread has not ended yet.
    static int LiveWatchCount();

private:
    struct WatchState;
    static DWORD RegistryKeyWatcherThread(void* parameter);
    // Starts the thread of a state whose key is open; frees the state and
    // throws when that fails.
    static WatchState* StartWatch(WatchState* state);

    WatchState* state_ = nullptr;
};
