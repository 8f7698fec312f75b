#pragma once
// What the page handlers of a connection share: the form of the page served
// last, the proxy's header for a page, and the texts the start-of-body
// filter of a page is given.

#include "platform/net/winsock.h"
#include "platform/win/wintypes.h"

#include <atomic>
#include <string>

class HTTPMessage;
class ProxySinkWithFilterChain;

// The form of the page served last, by any connection: 'E' untranslated,
// 'J' translated, 'B' both languages, 0x486E41 headings and anchors; 0
// before the first page.
extern std::atomic<LONG> LastPageMode;

// The command bar script for browsers other than Internet Explorer.
std::u16string MakeProxyHeaderHTML(const HTTPMessage& request);
// Removes the first "f|".
void StripCommandPrefix(std::u16string& text);
bool IsProxyDisabledInPrefs();
std::string SchemeURLFromName(const std::string& name);

// Where the browser reached the proxy on this socket: "127.0.0.1:port".
std::u16string ProxyAddressOf(SOCKET client);

// The texts of a page's start-of-body filter.
struct StartOfBodyTexts {
    std::u16string headerHTML;
    // The page's address on its site.
    std::u16string pageURL;
    // The address the browser shows the page at.
    std::u16string proxyURL;
    // Where links through the proxy go: the proxy's address and "f|", and
    // the command; both empty when the browser does not use the proxy.
    std::u16string linkPrefix;
    std::u16string commandField;
};
// With `withCommand` false, links that go through the proxy carry no
// command (the page is untranslated).
StartOfBodyTexts MakeStartOfBodyTexts(const HTTPMessage& request, SOCKET client,
                                      const std::u16string& headerHTML, bool withCommand);

// Gives the sink its texts, then its socket, which starts its filter thread.
void ConfigureSinkChain(ProxySinkWithFilterChain& sink, SOCKET client, const HTTPMessage& request);
