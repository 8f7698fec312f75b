#pragma once
// The page commands' link to the web translator QnPageProxy, a local
// server reached afresh by its ProgID for every call: asking it to run or
// stop, asking its port, and storing and fetching pages in its page cache.

#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"

#include <optional>
#include <string>

// A new reference; the HRESULT of the failing step is thrown.
ComPtr<IDispatch> CreateProxyApplication();
// E_FAIL when the web translator cannot be had.
HRESULT SetProxyRunning(bool run);
// -1 while it is not listening or cannot be had.
int GetProxyPort();

struct CachedPage {
    std::u16string text;
    std::u16string charset;
    std::u16string url;
};

// The page-cache name; empty when the web translator gives none.
std::u16string StorePage(const std::u16string& text, const std::u16string& charset,
                         const std::u16string& url);
// None when the web translator does not have that page (any more).
std::optional<CachedPage> FetchCachedPage(const std::u16string& id);
