#pragma once
// The rest of a page shown untranslated, after the part its chain rewrote,
// sent to the browser as it came for as long as nothing in it would be
// rewritten: up to a META element (the chain makes those declare the charset
// it writes) and, on a page that has not told its charset and was 7-bit so
// far, up to what would have the charset found out (a byte beyond 7 bits,
// ESC).

#include "platform/net/winsock.h"

class PageBodyCut;

// True when the whole rest was sent; false when a part is left for a chain,
// given back to `rest` from a point where a chain can start reading.
bool RelayPageTail(SOCKET client, PageBodyCut& rest, bool sevenBitOnly);
