#pragma once
// The web translator's two preference files, under
// HKEY_CURRENT_USER\Software\Varnel\Quorin\Web Translator: the proxy's own
// settings, and the record of its translation-engine owner. Each use builds
// a fresh object, reads a few values and drops it.

#include "framework/preffile.h"

class HTTPProxyMainPrefFile : public PrefFile {
public:
    HTTPProxyMainPrefFile() { SetLocation("Varnel", "Web Translator", "Proxy Server Preferences"); }
};

class HTTPProxyTranslationPrefFile : public PrefFile {
public:
    HTTPProxyTranslationPrefFile() {
        SetLocation("Varnel", "Web Translator", "Translation Engine Preferences");
    }
};

// The values of "Proxy Server Preferences", each with its default. A
// missing value, one of another type, or a port outside 1 to 65535 keeps
// the default.
struct ProxyPrefValues {
    LONG taskBarIcon = 1;
    std::string webTranslatorProxyExclude;
    LONG proxyEnabled = 0;
    LONG initialPageTranslation = 69;
    LONG goThroughOuterProxy = 0;
    std::string outerProxyName;
    LONG outerProxyPort = 80;
    LONG proxyBasedTranslationPort = 8080;
    std::string outerProxyExclude;

    bool operator==(const ProxyPrefValues&) const = default;
};

// The values as the registry holds them now.
ProxyPrefValues ReadProxyPrefValues();
// Writes each value that differs between `values` and `before`, so that
// values another program changed meanwhile stay as it left them. False
// when the registry does not hold them afterwards.
bool WriteProxyPrefValues(const ProxyPrefValues& values, const ProxyPrefValues& before);

// The values kept between calls and read again after any change to the
// key, so a change takes effect with the next request as if every call
// read it.
namespace ProxyPrefs {
// Show the notification-area icon while the server runs.
bool TaskBarIcon();
// Hosts whose pages are never translated.
std::string WebTranslatorProxyExclude();
bool ProxyEnabled();
LONG InitialPageTranslation();
bool GoThroughOuterProxy();
std::string OuterProxyName();
LONG OuterProxyPort();
LONG ProxyBasedTranslationPort();
std::string OuterProxyExclude();
} // namespace ProxyPrefs
