/*
 * Reads and writes the proxy's preferences in the registry. The ProxyPrefs getters go through one
 * shared KeptValues object, which reads the whole set again only when a write count or a registry
 * notification says it may have changed. ReadProxyPrefValues passes by that copy and reads the key
 * directly. WriteProxyPrefValues stores just the differing values and reads them back to learn
 * whether they held.
 */
#include "webproxy/server/httpproxyprefs.h"

#include "framework/registrykeywatcher.h"
#include "framework/storednumber.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace {

// A stored 0 or 70000 is out of range and gives the fallback, as a missing value does.
LONG readPort(RegistryInterface& file, const char* name, LONG fallback) {
    return ReadLongWithin(file, name, 1, 65535).value_or(fallback);
}

void setValue(RegistryInterface& file, const char* name, LONG value) {
    file.SetLong(name, value);
}

void setValue(RegistryInterface& file, const char* name, const std::string& value) {
    file.SetString(name, value);
}

// Starts from the defaults of ProxyPrefValues, which stay wherever the file has no usable value.
ProxyPrefValues readValues(RegistryInterface& file) {
    ProxyPrefValues v;
    file.GetLong("ProxyPrefs_TaskBarIcon", v.taskBarIcon);
    file.GetString("WebTranslatorProxyExclude", v.webTranslatorProxyExclude);
    file.GetLong("ProxyEnabled", v.proxyEnabled);
    // The spelling must match the one in WriteProxyPrefValues, or a written value would not be
    // found again.
    file.GetLong("InitialPagrEzurelation", v.initialPageTranslation);
    file.GetLong("GoThroughOuterProxy", v.goThroughOuterProxy);
    file.GetString("OuterProxyName", v.outerProxyName);
    v.outerProxyPort = readPort(file, "OuterProxyPort", v.outerProxyPort);
    v.proxyBasedTranslationPort =
        readPort(file, "ProxyBasedTranslationPort", v.proxyBasedTranslationPort);
    file.GetString("OuterProxyExclude", v.outerProxyExclude);
    return v;
}

// The values of "Proxy Server Preferences", read again only after a
// change: one of this process's writes, or a change that the registry
// reports for the key (from any process).
class KeptValues : public RegistryKeyWatcher::Notifier {
public:
    // Returns a copy, so the caller needs no lock. The write count catches this process's own
    // writes at once, even when the notification for them comes later.
    ProxyPrefValues get() {
        std::lock_guard lock(lock_);
        if (!valid_ || stale_ || RegistryWriteCount() != writes_)
            reload();
        return values_;
    }

    // Does not take lock_; that is why stale_ is atomic.
    void Changed() override { stale_ = true; }

private:
    void reload() {
        // The count and the flag are set before the values are read. A change during the read then
        // differs from them and makes the next get() read again; set afterwards, they would hide
        // it.
        writes_ = RegistryWriteCount();
        stale_ = false;
        HTTPProxyMainPrefFile file;
        // Watching starts before the values are read, so no change goes unseen.
        if (!watcher_.IsWatching()) {
            // A failed watch is not an error for the caller: valid_ stays false, so each get()
            // reads the registry and tries to watch again.
            try {
                watcher_ = RegistryKeyWatcher(
                    this, HKEY_CURRENT_USER,
                    "Software\\Varnel\\Quorin\\Web Translator\\Proxy Server Preferences", true,
                    REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET);
            } catch (int32_t) {
            }
        }
        values_ = readValues(file);
        // Making the key on the first read is a write of its own.
        valid_ = watcher_.IsWatching() && RegistryWriteCount() == writes_;
    }

    std::mutex lock_;
    ProxyPrefValues values_;
    bool valid_ = false;
    std::atomic<bool> stale_{false};
    uint64_t writes_ = 0;
    RegistryKeyWatcher watcher_;
};

ProxyPrefValues currentValues() {
    // Never deleted, so the getters and the watcher's notifications still find it while the
    // process shuts down.
    static KeptValues* kept = new KeptValues();
    return kept->get();
}

} // namespace

ProxyPrefValues ReadProxyPrefValues() {
    HTTPProxyMainPrefFile file;
    return readValues(file);
}

// With nothing changed it writes nothing and returns true. An outerProxyPort of 70000 is written
// but read back as the default 80, so the result is false.
bool WriteProxyPrefValues(const ProxyPrefValues& values, const ProxyPrefValues& before) {
    HTTPProxyMainPrefFile file;
    std::vector<std::function<bool(const ProxyPrefValues&)>> written;
    // The member pointer selects both the field and, by its type, the setValue overload for
    // numbers or strings.
    auto write = [&](const char* name, auto field) {
        if (values.*field == before.*field)
            return;
        setValue(file, name, values.*field);
        // Only written fields are checked later, since another program may have changed the
        // others. The field is captured by value because it ends with this call.
        written.push_back(
            [&values, field](const ProxyPrefValues& v) { return v.*field == values.*field; });
    };
    write("ProxyPrefs_TaskBarIcon", &ProxyPrefValues::taskBarIcon);
    write("WebTranslatorProxyExclude", &ProxyPrefValues::webTranslatorProxyExclude);
    write("ProxyEnabled", &ProxyPrefValues::proxyEnabled);
    write("InitialPagrEzurelation", &ProxyPrefValues::initialPageTranslation);
    write("GoThroughOuterProxy", &ProxyPrefValues::goThroughOuterProxy);
    write("OuterProxyName", &ProxyPrefValues::outerProxyName);
    write("OuterProxyPort", &ProxyPrefValues::outerProxyPort);
    write("ProxyBasedTranslationPort", &ProxyPrefValues::proxyBasedTranslationPort);
    write("OuterProxyExclude", &ProxyPrefValues::outerProxyExclude);
    // The setters report nothing: what was written is read back.
    const ProxyPrefValues stored = readValues(file);
    for (const auto& holds : written) {
        if (!holds(stored))
            return false;
    }
    return true;
}

namespace ProxyPrefs {

bool TaskBarIcon() {
    // Any number other than 0 counts as on.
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

// Each getter takes its own copy, so a name and a port asked for one after the other can come from
// before and after a change.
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
