/*
 * Splits URLs into scheme, host, port and path, puts them together again, and separates private
 * fields from the real host. One set of templates does the work for byte and UTF-16 strings, and
 * the public functions are thin wrappers around it. Escaped bars are decoded before a URL is
 * split, so the later search for the last "|" in the host finds both spellings.
 * StripPrivatePrefixW shows the whole path: split, shorten the host, join.
 */
#include "webproxy/server/privateurl.h"

namespace {

// Widens ASCII text one character at a time, which lets the templates use the same literals for
// both string types.
template <class String> String literal(const char* ascii) {
    String s;
    while (*ascii)
        s.push_back(typename String::value_type(*ascii++));
    return s;
}

// Each search starts at the beginning again, so `with` must not contain `what`, or the loop would
// not end.
template <class String> void replaceAll(String& text, const String& what, const String& with) {
    size_t at;
    while ((at = text.find(what)) != String::npos)
        text.replace(at, what.size(), with);
}

// Five digits at most keep the sum at 99999 or below, so it cannot overflow before the range
// check. Zero itself also comes out as 0, the answer for a bad port.
template <class String> int portOf(const String& text) {
    if (text.empty() || text.size() > 5)
        return 0;
    int port = 0;
    for (auto c : text) {
        if (c < '0' || c > '9')
            return 0;
        port = port * 10 + int(c - '0');
    }
    return port <= 65535 ? port : 0;
}

// A scheme as URLs write them: a letter, then letters, digits, "+", "-"
// and ".". Anything else before "://" is part of a path, so that joining
// the parts again can never make a scheme (and another host) of it.
template <class String> bool isScheme(const String& text) {
    if (text.empty())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = text[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && (i == 0 || !other))
            return false;
    }
    return true;
}

template <class String>
void split(const String& url, String& scheme, String& host, String& path, int& port,
           bool* hasPort) {
    String copy = url;
    // This covers the whole URL, so an escaped bar in the path or query comes out as "|" too.
    replaceAll(copy, literal<String>("%7C"), literal<String>("|"));
    replaceAll(copy, literal<String>("%7c"), literal<String>("|"));
    if (hasPort)
        *hasPort = false;
    port = 80;
    size_t separator = copy.find(literal<String>("://"));
    size_t query = copy.find(typename String::value_type('?'));
    size_t rest = 0;
    scheme.clear();
    if (separator != String::npos && (query == String::npos || query > separator) &&
        isScheme(copy.substr(0, separator))) {
        scheme = copy.substr(0, separator);
        rest = separator + 3;
    }
    size_t slash = copy.find(typename String::value_type('/'), rest);
    if (slash == String::npos)
        slash = scheme.empty() ? rest : copy.size();
    host = copy.substr(rest, slash - rest);
    path = copy.substr(slash);
    size_t colon = host.find(typename String::value_type(':'));
    if (colon == String::npos)
        return;
    if (hasPort)
        *hasPort = true;
    String portText = host.substr(colon + 1);
    host.erase(colon);
    // "example.com:/a" keeps port 80 although hasPort is true; text that is no port number gives
    // 0.
    if (!portText.empty())
        port = portOf(portText);
}

template <class String> size_t lastBar(const String& text) {
    return text.rfind(typename String::value_type('|'));
}

} // namespace

std::u16string UnescapeBarsW(std::u16string text) {
    replaceAll(text, std::u16string(u"%7C"), std::u16string(u"|"));
    replaceAll(text, std::u16string(u"%7c"), std::u16string(u"|"));
    return text;
}

void SplitURLA(const std::string& url, std::string& scheme, std::string& host, std::string& path,
               int& port, bool* hasPort) {
    split(url, scheme, host, path, port, hasPort);
}

void SplitURL(const std::u16string& url, std::u16string& scheme, std::u16string& host,
              std::u16string& path, int& port, bool* hasPort) {
    split(url, scheme, host, path, port, hasPort);
}

URLParts SplitURL(const std::u16string& url) {
    URLParts parts;
    split(url, parts.scheme, parts.host, parts.path, parts.port, &parts.hasPort);
    return parts;
}

int ParsePortNumber(const std::string& text) {
    return portOf(text);
}

std::u16string IntToWString(int value) {
    return literal<std::u16string>(std::to_string(value).c_str());
}

std::u16string URLParts::Join() const {
    std::u16string url;
    if (!scheme.empty())
        url += scheme + u"://";
    url += host;
    if (hasPort)
        url += u":" + IntToWString(port);
    return url + path;
}

// Together with RealHostOf this divides a text without loss: "f|TranslatePage|example.com" gives
// "f|TranslatePage|" and "example.com".
std::string PrivatePrefixOf(const std::string& text) {
    size_t bar = lastBar(text);
    return bar == std::string::npos ? std::string() : text.substr(0, bar + 1);
}

std::string RealHostOf(const std::string& text) {
    size_t bar = lastBar(text);
    return bar == std::string::npos ? text : text.substr(bar + 1);
}

std::u16string RealHostOfW(const std::u16string& text) {
    size_t bar = lastBar(text);
    return bar == std::u16string::npos ? text : text.substr(bar + 1);
}

// Only the host loses its fields; a "|" in the path stays. The scheme and a named port are written
// back as well.
std::u16string StripPrivatePrefixW(const std::u16string& url) {
    URLParts parts = SplitURL(url);
    parts.host = RealHostOfW(parts.host);
    return parts.Join();
}
