#pragma once
// The web translator's instructions travel in the host part of a URL:
// private fields, each ended by "|" (or its escape "%7C"), stand in front
// of the real host. These split URLs into their parts and take the private
// prefix off the host. Byte strings hold the bytes as received; wide
// strings are UTF-16.

#include <string>

// The parts of a wide URL.
struct URLParts {
    // Before "://"; empty when the URL has none.
    std::u16string scheme;
    // 80 when the URL names none, 0 when the text after ":" is not a port
    // (digits only, 1 to 65535).
    int port = 80;
    // The host part held a ":".
    bool hasPort = false;
    // Without the port; private fields included.
    std::u16string host;
    // From the first "/" after the host on, query included.
    std::u16string path;

    // The URL again: scheme and "://" when there is a scheme, the host, ":"
    // and the port when hasPort (also 80), the path.
    std::u16string Join() const;
};

// The text with every "%7C" and "%7c" turned into "|".
std::u16string UnescapeBarsW(std::u16string text);

// Every "%7C" and "%7c" becomes "|"; no other escape is decoded. The scheme
// is the text before the first "://" unless a "?" comes first or that text
// is no scheme (a letter, then letters, digits, "+", "-", "."); joining the
// parts again splits back to the same parts. Without a
// scheme, a text with no "/" is all path (a relative link); with one, the
// rest is all host ("http://host").
void SplitURLA(const std::string& url, std::string& scheme, std::string& host, std::string& path,
               int& port, bool* hasPort = nullptr);
void SplitURL(const std::u16string& url, std::u16string& scheme, std::u16string& host,
              std::u16string& path, int& port, bool* hasPort = nullptr);
URLParts SplitURL(const std::u16string& url);
inline std::u16string JoinURL(const URLParts& parts) {
    return parts.Join();
}

// A port number of a URL: 1 to 65535 written in digits only; 0 otherwise.
int ParsePortNumber(const std::string& text);

std::u16string IntToWString(int value);

// The text up to and including its last "|"; empty without one.
std::string PrivatePrefixOf(const std::string& text);
// The text after its last "|"; the whole text without one.
std::string RealHostOf(const std::string& text);
std::u16string RealHostOfW(const std::u16string& text);
inline std::u16string AfterLastBarW(const std::u16string& text) {
    return RealHostOfW(text);
}

// The URL with the private prefix taken off its host.
std::u16string StripPrivatePrefixW(const std::u16string& url);
inline std::u16string StripHostCommand(const std::u16string& url) {
    return StripPrivatePrefixW(url);
}
