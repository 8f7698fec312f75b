#pragma once
// What the page handlers of a connection share: the form of the page served
// last, the proxy's header for a page, and the texts the start-of-body
// filter of a page is given.

#include "platform/net/winsock.h"
#include "platform/win/wintypes.h"
#include "webproxy/server/pageform.h"

#include <atomic>
#include <string>

class HTTPConnectionThread;
class HTTPMessage;
class ProxySinkWithFilterChain;

// The form of the page served last, by any connection: 'E' untranslated,
// 'J' translated, 'B' both languages, 0x486E41 headings and anchors; 0
// before the first page.
extern std::atomic<LONG> LastPageMode;

// The command bar script for browsers other than Internet Explorer.
std::u16string MakeProxyHeaderHTML(const HTTPConnectionThread& connection,
                                   const HTTPMessage& request);
std::string SchemeURLFromName(const std::string& name);

// The texts of a page's start-of-body filter.
struct StartOfBodyTexts {
    std::u16string headerHTML;
    // The address of a BASE element to insert: only for a page shown under
    // another address than its links resolve against (a page of the cache).
    std::u16string pageURL;
    // The address the browser shows the page at.
    std::u16string proxyURL;
    // The form its links stay in.
    PageForm linkForm;
};
StartOfBodyTexts MakeStartOfBodyTexts(const HTTPConnectionThread& connection,
                                      const HTTPMessage& request, const std::u16string& headerHTML);

// Gives the sink its texts, then the connection's socket, which starts its
// filter thread.
void ConfigureSinkChain(ProxySinkWithFilterChain& sink, const HTTPConnectionThread& connection,
                        const HTTPMessage& request);
