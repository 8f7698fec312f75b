#pragma once
// The agents behind fetchers: reference counted, so that one download can
// serve several fetchers and be kept for later ones.

#include "webproxy/server/simpleurlfetcher.h"

#include <atomic>

class SimpleURLFetcher::URLFetcherProxyAgent_ {
public:
    URLFetcherProxyAgent_() = default;
    virtual ~URLFetcherProxyAgent_() = default;
    URLFetcherProxyAgent_(const URLFetcherProxyAgent_&) = delete;
    URLFetcherProxyAgent_& operator=(const URLFetcherProxyAgent_&) = delete;

    // A reader is a fetcher at its own position in the response; 0 when
    // the fetch can no longer be joined.
    virtual int AddReader() { return 0; }
    virtual void RemoveReader(int) {}
    virtual size_t Read(int reader, uint64_t offset, char* destination, size_t count) = 0;
    virtual size_t Available(uint64_t offset) = 0;
    virtual void Remember() {}

    void AddRef() { ++references_; }
    void Release() {
        if (--references_ == 0)
            delete this;
    }

private:
    std::atomic<int> references_{1};
};

// A response made from a page of the page cache.
class SimpleURLFetcher::PageCacheURLFetcherProxyAgent : public URLFetcherProxyAgent_ {
public:
    explicit PageCacheURLFetcherProxyAgent(std::string response) : response_(std::move(response)) {}
    size_t Read(int reader, uint64_t offset, char* destination, size_t count) override;
    size_t Available(uint64_t offset) override;

private:
    std::string response_;
};
