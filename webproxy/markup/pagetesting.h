#pragma once
// For tests: a page served by a web server of the test's own on 127.0.0.1
// and fetched, with the fetcher positioned after the response head; and the
// browser's end of a socket that a chain writes to.

#include "webproxy/server/httpheadparser.h"
#include "webproxy/server/httpmessage.h"
#include "webproxy/server/simpleurlfetcher.h"
#include "webproxy/server/testorigin.h"

#include <memory>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <utility>

// "HTTP/1.0 200 OK", the content type when not empty, Content-Length when
// asked, and the body.
inline std::string PageResponse(const std::string& body, const std::string& contentType,
                                bool withLength = true) {
    std::string head = "HTTP/1.0 200 OK\r\n";
    if (!contentType.empty())
        head += "Content-Type: " + contentType + "\r\n";
    if (withLength)
        head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return head + "\r\n" + body;
}

class ServedPage {
    TestOrigin origin_; // first: it outlives the fetch

public:
    // With `wholeFirst`, the answer is fetched once to the end and kept, and
    // the page's fetcher joins the kept fetch: every byte is there, so that
    // reads come in full blocks. Otherwise the bytes come as the origin sends them.
    ServedPage(std::string answer, bool wholeFirst = true)
        : origin_(TestOrigin::Raw(std::move(answer))) {
        const HTTPMessage request = get();
        if (wholeFirst) {
            SimpleURLFetcher warm(request, "", true);
            char block[65536];
            while (warm.Read(block, sizeof block) > 0) {
            }
            warm.Remember(true);
        }
        fetcher = std::make_unique<SimpleURLFetcher>(request, "", wholeFirst);
        response.ReadFromFetcher(*fetcher);
    }

    // Serves through a handler of the test.
    explicit ServedPage(TestOrigin::Handler handler) : origin_(std::move(handler)) {
        fetcher = std::make_unique<SimpleURLFetcher>(get(), "", false);
        response.ReadFromFetcher(*fetcher);
    }

    std::unique_ptr<SimpleURLFetcher> fetcher;
    HTTPMessage response;

private:
    HTTPMessage get() const {
        const std::string head = "GET http://127.0.0.1:" + std::to_string(origin_.port()) +
                                 "/page.html HTTP/1.0\r\n\r\n";
        HTTPMessage request;
        HTTPHeadParser parser(request, true);
        parser.Feed(head.data(), head.size());
        request.SplitTarget();
        return request;
    }
};

// A connected pair of sockets: the chain writes to Client(), and what
// arrives at the browser's end is collected until the client end closes.
class BrowserSocket {
public:
    BrowserSocket() {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0) {
            client_ = ends[0];
            browser_ = ends[1];
            receiver_ = std::thread([this] { received_ = ReceiveAll(browser_); });
        }
    }
    ~BrowserSocket() {
        CloseClient();
        if (receiver_.joinable())
            receiver_.join();
        if (browser_ != INVALID_SOCKET)
            closesocket(browser_);
    }
    BrowserSocket(const BrowserSocket&) = delete;
    BrowserSocket& operator=(const BrowserSocket&) = delete;

    SOCKET Client() const { return client_; }
    void CloseClient() {
        if (client_ != INVALID_SOCKET)
            closesocket(std::exchange(client_, INVALID_SOCKET));
    }
    // Closes the client end and gives every byte that reached the browser.
    std::string Received() {
        CloseClient();
        if (receiver_.joinable())
            receiver_.join();
        return received_;
    }

private:
    SOCKET client_ = INVALID_SOCKET;
    SOCKET browser_ = INVALID_SOCKET;
    std::thread receiver_;
    std::string received_;
};
