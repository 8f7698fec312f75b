#pragma once
// The rest of a page shown untranslated, after the part its chain rewrote,
// sent to the browser as it came for as long as nothing in it would be
// rewritten: up to a META element (the chain makes those declare the charset
// it writes) and, on a page that has not told its charset and was 7-bit so
// far, up to what would have the charset found out (a byte beyond 7 bits,
// ESC). A page shown in a form keeps its links in it: the relay reads its
// tags (outside comments and elements of raw text) and has those that lead
// somewhere rewritten as they pass.

#include "platform/net/winsock.h"

#include <functional>
#include <string>
#include <string_view>

class PageBodyCut;

// A start tag's bytes as they are to be sent, given the element's name in
// lower case; empty when they stay as they came.
using LinkTagRewriter = std::function<std::string(std::string_view tag, const std::string& name)>;

// True when the whole rest was sent; false when a part is left for a chain,
// given back to `rest` from a point where a chain can start reading. With a
// rewriter, a tag left unfinished longer than a while is left for a chain.
bool RelayPageTail(SOCKET client, PageBodyCut& rest, bool sevenBitOnly,
                   const LinkTagRewriter& links = nullptr);
