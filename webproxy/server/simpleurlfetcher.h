#pragma once
// Where a page comes from: the web server the request names, the upstream
// proxy the user configured, the page cache, or a fetch of the same URL
// that ran a moment ago. The raw response (status line and headers
// included) is read as one byte stream while it arrives.

#include "webproxy/server/httpmessage.h"

#include <cstdint>
#include <memory>
#include <string>

class ReceivedBytes;

class SimpleURLFetcher {
public:
    // Why a server could not be reached.
    enum class Unreachable { Unknown, TimedOut, Refused, NameNotFound };
    class ConnectException {
    public:
        explicit ConnectException(std::string host, Unreachable why = Unreachable::Unknown,
                                  bool upstreamProxy = false)
            : host(std::move(host)), why(why), upstreamProxy(upstreamProxy) {}
        // The name that could not be reached: the upstream proxy's when it
        // was the upstream proxy.
        std::string host;
        Unreachable why;
        bool upstreamProxy;
    };
    class FailedToConnectException : public ConnectException {
    public:
        using ConnectException::ConnectException;
        explicit FailedToConnectException(const ConnectException& failure)
            : ConnectException(failure) {}
    };
    // A page-cache URL whose page has gone.
    class CLSIDNoLongerInCache {};
    // The response broke off after it began: what was read is not the whole
    // response.
    class BrokenResponseException {};

    class URLFetcherProxyAgent_;
    class SimpleURLFetcherProxyAgent;
    class PageCacheURLFetcherProxyAgent;

    // Starts the fetch. `share`: a bodiless GET may join a running or kept
    // fetch of the same URL; without it the fetch begins with the first
    // Read, on the reader's thread. Throws CLSIDNoLongerInCache, or the
    // error number when no thread can be started for a shared fetch.
    SimpleURLFetcher(const HTTPMessage& request, const std::string& body, bool share);
    ~SimpleURLFetcher();
    SimpleURLFetcher(const SimpleURLFetcher&) = delete;
    SimpleURLFetcher& operator=(const SimpleURLFetcher&) = delete;

    // Waits for bytes beyond the position; 0 at the end of the response.
    // Throws FailedToConnectException / ConnectException when the server
    // could not be reached, BrokenResponseException when the response broke
    // off, StopRequestedException when the connection is stopped meanwhile.
    size_t Read(char* destination, size_t count);
    // Bytes already here beyond the position; never waits.
    size_t Available();
    // Gives back the last `count` bytes read.
    void StepBack(size_t count);
    void StepBack(const std::string& text) { StepBack(text.size()); }
    // With true, keeps the fetch for the next request of the same URL.
    void Remember(bool served);
    void NoteAnswered(bool served) { Remember(served); }

private:
    URLFetcherProxyAgent_* agent_ = nullptr;
    int reader_ = 0;
    std::shared_ptr<const ReceivedBytes> copied_;
    uint64_t position_ = 0;
};

// Whether a host is reached through the upstream proxy.
bool UseOuterProxy(const std::string& host);
