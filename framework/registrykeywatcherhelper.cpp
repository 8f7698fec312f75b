/*
 * Makes the watched key when missing, starts a watch on it, and turns each change into a flag and
 * a posted idle message. Changed runs on the watcher's thread and touches only the two atomics.
 */
#include "framework/registrykeywatcherhelper.h"

#include "platform/ui/uiapplication.h"
#include "platform/ui/windowmessage.h"

namespace {

constexpr DWORD kNotifyFilter = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;

} // namespace

RegistryKeyWatcher WatchSharedKey(RegistryKeyWatcher::Notifier* notifier, const char* key) {
    HKEY made = nullptr;
    // A failure here is left to the constructor below, which throws when the key cannot be opened.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ,
                        nullptr, &made, nullptr) == ERROR_SUCCESS)
        RegCloseKey(made);
    return RegistryKeyWatcher(notifier, HKEY_CURRENT_USER, key, true, kNotifyFilter);
}

RegistryKeyWatcherHelper::RegistryKeyWatcherHelper() : owner_(UiApplication::MainWindowHandle()) {}

void RegistryKeyWatcherHelper::Changed() {
    // The flag is set before the message is posted, so idle processing woken by it finds the
    // change.
    changed_ = true;
    if (HWND owner = owner_)
        PostMessage(owner, WM_KICKIDLE, 0, 0);
}

void RegistryKeyWatcherHelper::Enable(bool on) {
    if (on == enabled_)
        return;
    try {
        watcher_ = on ? MakeWatcher() : RegistryKeyWatcher();
        enabled_ = on;
    } catch (...) {
        // The program then does not follow the key.
    }
}

RegistryKeyWatcher SharedFontSettingsRegistryKeyWatcher::MakeWatcher() {
    return WatchSharedKey(this, "Software\\Varnel\\Quorin\\CommonPreferences\\Fonts");
}
