#include "webproxy/server/httpproxyprefs.h"

#include "framework/registrykeywatcher.h"
#include "framework/storednumber.h"

#include <atomic>
#include <mutex>

namespace {

// The values of "Proxy Server Preferences", read again only after a
// change: one of this process's writes, or a change that the registry
// reports for the key (from any process).
struct Values {
    LONG taskBarIcon = 1;
    std::string webTranslatorProxyExclude;
    LONG proxyEnabled = 0;
    LONG initialPageTranslation = 69;
    LONG goThroughOuterProxy = 0;
    std::string outerProxyName;
    LONG outerProxyPort = 80;
    LONG proxyBasedTranslationPort = 8080;
    std::string outerProxyExclude;
};

LONG readPort(RegistryInterface& file, const char* name, LONG fallback) {
    return ReadLongWithin(file, name, 1, 65535).value_or(fallback);
}

class KeptValues : public RegistryKeyWatcher::Notifier {
public:
    Values get() {
        std::lock_guard lock(lock_);
        if (!valid_ || stale_ || RegistryWriteCount() != writes_)
            reload();
        return values_;
    }

    void Changed() override { stale_ = true; }

private:
    void reload() {
        writes_ = RegistryWriteCount();
        stale_ = false;
        HTTPProxyMainPrefFile file;
        // Watching starts before the values are read, so no change goes unseen.
        if (!watcher_.IsWatching()) {
            try {
                watcher_ = RegistryKeyWatcher(
                    this, HKEY_CURRENT_USER,
                    "Software\\Varnel\\Quorin\\Web Translator\\Proxy Server Preferences", true,
                    REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET);
            } catch (int32_t) {
            }
        }
        Values v;
        file.GetLong("ProxyPrefs_TaskBarIcon", v.taskBarIcon);
        file.GetString("WebTranslatorProxyExclude", v.webTranslatorProxyExclude);
        file.GetLong("ProxyEnabled", v.proxyEnabled);
        file.GetLong("InitialPagrEzurelation", v.initialPageTranslation);
        file.GetLong("GoThroughOuterProxy", v.goThroughOuterProxy);
        file.GetString("OuterProxyName", v.outerProxyName);
        v.outerProxyPort = readPort(file, "OuterProxyPort", v.outerProxyPort);
        v.proxyBasedTranslationPort =
            readPort(file, "ProxyBasedTranslationPort", v.proxyBasedTranslationPort);
        file.GetString("OuterProxyExclude", v.outerProxyExclude);
        values_ = v;
        // Making the key on the first read is a write of its own.
        valid_ = watcher_.IsWatching() && RegistryWriteCount() == writes_;
    }

    std::mutex lock_;
    Values values_;
    bool valid_ = false;
    std::atomic<bool> stale_{false};
    uint64_t writes_ = 0;
    RegistryKeyWatcher watcher_;
};

Values currentValues() {
    static KeptValues* kept = new KeptValues();
    return kept->get();
}

} // namespace

namespace ProxyPrefs {

bool TaskBarIcon() {
    return currentValues().taskBarIcon != 0;
}

std::string WebTranslatorProxyExclude() {
    return currentValues().webTranslatorProxyExclude;
}

bool ProxyEnabled() {
    return currentValues().proxyEnabled != 0;
}

LONG InitialPageTranslation() {
    return currentValues().initialPageTranslation;
}

bool GoThroughOuterProxy() {
    return currentValues().goThroughOuterProxy != 0;
}

std::string OuterProxyName() {
    return currentValues().outerProxyName;
}

LONG OuterProxyPort() {
    return currentValues().outerProxyPort;
}

LONG ProxyBasedTranslationPort() {
    return currentValues().proxyBasedTranslationPort;
}

std::string OuterProxyExclude() {
    return currentValues().outerProxyExclude;
}

} // namespace ProxyPrefs
