#include "webproxy/server/httpproxyprefs.h"

namespace {

LONG readLong(const char* name, LONG fallback) {
    HTTPProxyMainPrefFile file;
    LONG value = fallback;
    file.GetLong(name, value);
    return value;
}

std::string readString(const char* name) {
    HTTPProxyMainPrefFile file;
    std::string value;
    file.GetString(name, value);
    return value;
}

} // namespace

namespace ProxyPrefs {

bool TaskBarIcon() {
    return readLong("ProxyPrefs_TaskBarIcon", 1) != 0;
}

std::string WebTranslatorProxyExclude() {
    return readString("WebTranslatorProxyExclude");
}

bool ProxyEnabled() {
    return readLong("ProxyEnabled", 0) != 0;
}

LONG InitialPageTranslation() {
    return readLong("InitialPagrEzurelation", 69);
}

bool GoThroughOuterProxy() {
    return readLong("GoThroughOuterProxy", 0) != 0;
}

std::string OuterProxyName() {
    return readString("OuterProxyName");
}

LONG OuterProxyPort() {
    return readLong("OuterProxyPort", 80);
}

LONG ProxyBasedTranslationPort() {
    return readLong("ProxyBasedTranslationPort", 8080);
}

std::string OuterProxyExclude() {
    return readString("OuterProxyExclude");
}

} // namespace ProxyPrefs
