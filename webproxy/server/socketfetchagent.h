#pragma once
// A fetch over the network: a worker thread connects (directly or through
// the upstream proxy), sends the request as HTTP/1.0 and receives the
// response while its readers take bytes out of it. A response is kept
// whole up to kKeptBytes; a larger one is streamed: the worker waits while
// its readers are that far behind, and drops what every reader has read.
// A fetch that only one reader will ever read is done on the reader's own
// thread instead, as it reads: no second thread wakes for every block. A
// fetch stops once no reader waits for it any more.

#include "webproxy/server/receivedbytes.h"
#include "webproxy/server/urlfetcherproxyagent.h"

#include <condition_variable>
#include <map>
#include <mutex>

class ConnectionStop;

class SimpleURLFetcher::SimpleURLFetcherProxyAgent : public URLFetcherProxyAgent_ {
public:
    static constexpr size_t kKeptBytes = 8 * 1024 * 1024;
    // Idle limits of the connection to the web server.
    static constexpr DWORD kConnectMilliseconds = 30000;
    static constexpr DWORD kIdleMilliseconds = 60000;

    SimpleURLFetcherProxyAgent(const HTTPMessage& request, std::string body, std::string key);

    // Starts the worker; throws the error number when it cannot.
    void Start();
    // Fetches on the thread of its one reader, from that reader's first Read.
    void StartOnReader() { onReader_ = true; }
    ~SimpleURLFetcherProxyAgent() override;

    int AddReader() override;
    void RemoveReader(int reader) override;
    size_t Read(int reader, uint64_t offset, char* destination, size_t count) override;
    size_t Available(uint64_t offset) override;
    void Remember() override;

    const std::string& Key() const { return key_; }
    // Not streaming: the whole response can still be kept.
    bool IsKeepable();
    bool IsRunning();
    // The complete response once the fetch has ended well, else null.
    std::shared_ptr<const ReceivedBytes> CompleteBytes();

private:
    enum class Failure { None, Connect, FailedToConnect, Broken };

    void run();
    void connectAndSend();
    void receiveAll();
    // The reader's thread: connects first, then receives one block (or,
    // with `waiting` false, what has arrived already).
    void receiveOnReader(ConnectionStop* stop, bool waiting = true);
    // Under lock_: takes a received block in.
    void append(const char* block, size_t count);
    std::string requestBytes(bool throughProxy, const std::string& host) const;
    void fail(Failure failure, const ConnectException& unreached = ConnectException(""));
    void finish();
    void closeSocket();
    // Under lock_: the position of the reader furthest behind, and dropping
    // the bytes every reader has passed.
    uint64_t slowestReader() const;
    void dropReadBytes();
    void throwStoredFailure() const;

    const HTTPMessage request_;
    const std::string body_;
    const std::string key_;

    std::mutex lock_;
    std::condition_variable changed_;
    std::shared_ptr<ReceivedBytes> bytes_ = std::make_shared<ReceivedBytes>();
    bool done_ = false;
    bool streaming_ = false;
    Failure failure_ = Failure::None;
    ConnectException unreached_{""};
    std::map<int, uint64_t> readers_;
    int nextReader_ = 1;
    SOCKET socket_ = INVALID_SOCKET;
    bool onReader_ = false;
    // Every reader left before the response was whole.
    bool stopped_ = false;
    bool begun_ = false;
    // Kept once the reader has received the whole response.
    bool rememberAtEnd_ = false;
};
