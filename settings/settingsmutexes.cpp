#include "settings/settingsmutexes.h"

#include "platform/desktop/namedmutex.h"

namespace {

// Takes `name` for the rest of the process; once taken, it stays this
// process's.
bool holdForGood(const char* name, bool& held) {
    if (held)
        return true;
    std::unique_ptr<NamedMutex> mutex = NamedMutex::Acquire(name);
    if (!mutex)
        return false;
    mutex->KeepUntilExit();
    held = true;
    return true;
}

} // namespace

bool HoldSheetMutex() {
    static bool held = false;
    return holdForGood("QnSettingsDesk", held);
}

bool HoldStandAloneMutex() {
    static bool held = false;
    return holdForGood("QnSettingsDeskStandAlone", held);
}
