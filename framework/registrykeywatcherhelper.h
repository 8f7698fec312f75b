#pragma once
// A program's watch on a key of the shared preferences: its watcher thread
// only notes that the key changed and wakes the program's idle processing;
// the program acts on the change at its next idle time. Switched on and off
// by Enable; a watch that cannot start is left off.

#include "framework/registrykeywatcher.h"
#include "platform/ui/hwnd.h"

#include <atomic>
#include <string>

class RegistryKeyWatcherHelper : public RegistryKeyWatcher::Notifier {
public:
    // The program's main window of this moment is told of changes; none
    // when there is none.
    RegistryKeyWatcherHelper();
    // The window told of changes from now on.
    void SetOwner(HWND owner) { owner_ = owner; }
    // The owner stops the watch (Enable(false)) before the helper goes.
    ~RegistryKeyWatcherHelper() override = default;
    RegistryKeyWatcherHelper(const RegistryKeyWatcherHelper&) = delete;
    RegistryKeyWatcherHelper& operator=(const RegistryKeyWatcherHelper&) = delete;

    // Watcher thread: notes the change and posts WM_KICKIDLE to the window.
    void Changed() override;
    // A watch of the helper's key.
    virtual RegistryKeyWatcher MakeWatcher() = 0;

    // Starts or stops the watch; nothing when it is already so. A failure
    // leaves it as it was.
    void Enable(bool on);
    bool IsEnabled() const { return enabled_; }
    // Whether the key changed since the last call.
    bool TakeChange() { return changed_.exchange(false); }

private:
    RegistryKeyWatcher watcher_;
    std::atomic<bool> changed_{false};
    bool enabled_ = false;
    std::atomic<HWND> owner_;
};

// Watches a key under HKEY_CURRENT_USER with its subkeys for new names and
// values, made first when missing so that the first values another program
// writes there are followed too.
RegistryKeyWatcher WatchSharedKey(RegistryKeyWatcher::Notifier* notifier, const char* key);

// The shared fonts.
class SharedFontSettingsRegistryKeyWatcher : public RegistryKeyWatcherHelper {
public:
    RegistryKeyWatcher MakeWatcher() override;
};
