/*
 * Turns a request into a byte stream, choosing its source in the constructor: a stored page,
 * another fetch of the same URL, or a new agent. Reads then go to that agent, or to copied bytes
 * when there is none. Each fetcher keeps its own position, so several can read one agent at
 * different speeds. The destructor gives back both the reader number and the agent reference.
 */
#include "webproxy/server/simpleurlfetcher.h"

#include "framework/textconversions.h"
#include "webproxy/markup/hostlist.h"
#include "webproxy/server/httpproxyprefs.h"
#include "webproxy/server/pagecache.h"
#include "webproxy/server/privateurl.h"
#include "webproxy/server/recentfetches.h"

#include <algorithm>
#include <cstring>

namespace {

// The response of a cached page: always UTF-8, whatever charset the page
// was stored with, since the text is sent as UTF-8.
std::string cachedPageResponse(const std::u16string& pageText) {
    return "HTTP/1.1 200 OK\r\nContent-type: text/html;charset=utf-8\r\n\r\n" +
           WideToMultiByteInCodePage(pageText, 65001);
}

} // namespace

size_t SimpleURLFetcher::PageCacheURLFetcherProxyAgent::Read(int, uint64_t offset,
                                                             char* destination, size_t count) {
    // Tested first because the subtraction below is unsigned: offset 12 in a response of 10 bytes
    // would wrap to a huge count.
    if (offset >= response_.size())
        return 0;
    size_t n = std::min<size_t>(count, response_.size() - size_t(offset));
    std::memcpy(destination, response_.data() + offset, n);
    return n;
}

size_t SimpleURLFetcher::PageCacheURLFetcherProxyAgent::Available(uint64_t offset) {
    return offset < response_.size() ? response_.size() - size_t(offset) : 0;
}

SimpleURLFetcher::SimpleURLFetcher(const HTTPMessage& request, const std::string& body,
                                   bool share) {
    HTTPMessage copy = request;
    copy.version = "HTTP/1.0";
    std::u16string url = MultiByteToWideInCodePage(copy.url, 1252);
    if (IsPageCacheURL(url)) {
        std::u16string pageText, charSet, pageUrl;
        if (!PageCache::Instance().Find(PageCacheKeyFromName(UnescapeBarsW(url)), pageText, charSet,
                                        pageUrl))
            throw CLSIDNoLongerInCache();
        agent_ = new PageCacheURLFetcherProxyAgent(cachedPageResponse(pageText));
        return;
    }
    // The method is part of the key, so a HEAD of a URL cannot be taken for its GET.
    std::string key = copy.method + " http://" + copy.GetURL();
    if (share && copy.method == "GET" && body.empty()) {
        // Join can succeed and leave this null; the response then comes from copied_, which is why
        // Read and Available test agent_.
        SimpleURLFetcherProxyAgent* shared = nullptr;
        if (RecentFetches::Instance().Join(key, shared, reader_, copied_)) {
            agent_ = shared;
            return;
        }
    }
    auto* agent = new SimpleURLFetcherProxyAgent(copy, body, key);
    reader_ = agent->AddReader();
    agent_ = agent;
    if (!share) {
        agent->StartOnReader();
        return;
    }
    try {
        agent->Start();
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so the agent's reference has
        // to be released here.
        agent_ = nullptr;
        agent->Release();
        throw;
    }
}

SimpleURLFetcher::~SimpleURLFetcher() {
    if (agent_) {
        agent_->RemoveReader(reader_);
        agent_->Release();
    }
}

size_t SimpleURLFetcher::Read(char* destination, size_t count) {
    size_t n;
    if (agent_) {
        n = agent_->Read(reader_, position_, destination, count);
    } else {
        n = copied_->CopyOut(position_, destination, count);
    }
    position_ += n;
    return n;
}

size_t SimpleURLFetcher::Available() {
    if (agent_)
        return agent_->Available(position_);
    return position_ < copied_->End() ? size_t(copied_->End() - position_) : 0;
}

void SimpleURLFetcher::StepBack(size_t count) {
    // Stops at the start of the response: giving back 10 bytes at position 4 leads to 0 instead of
    // wrapping around.
    position_ -= std::min<uint64_t>(count, position_);
}

void SimpleURLFetcher::Remember(bool served) {
    if (served && agent_)
        agent_->Remember();
}

bool UseOuterProxy(const std::string& host) {
    if (!ProxyPrefs::GoThroughOuterProxy())
        return false;
    return !MatchesHostList(ProxyPrefs::OuterProxyExclude(), host);
}
