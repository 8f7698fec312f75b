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
public:
    // With `wholeFirst`, the answer is fetched once to the end and kept, and
    // the page's fetcher joins the kept fetch: every byte is there, so that
    // reads come in full blocks. Otherwise the bytes come as the origin sends them.
    explicit ServedPage(std::string answer, bool wholeFirst = true)
        : owned_(std::make_unique<TestOrigin>(TestOrigin::Raw(std::move(answer)))) {
        fetch(owned_->port(), "/page.html", wholeFirst);
    }
    // Serves through a handler of the test.
    explicit ServedPage(TestOrigin::Handler handler)
        : owned_(std::make_unique<TestOrigin>(std::move(handler))) {
        fetch(owned_->port(), "/page.html", false);
    }
    // Fetches a path of a running origin, whole first.
    ServedPage(const TestOrigin& origin, const std::string& path) {
        fetch(origin.port(), path, true);
    }

private:
    std::unique_ptr<TestOrigin> owned_; // outlives the fetch

public:
    std::unique_ptr<SimpleURLFetcher> fetcher;
    HTTPMessage response;

private:
    void fetch(int port, const std::string& path, bool wholeFirst) {
        const std::string head =
            "GET http://127.0.0.1:" + std::to_string(port) + path + " HTTP/1.0\r\n\r\n";
        HTTPHeadParser parser(request_, true);
        parser.Feed(head.data(), head.size());
        request_.SplitTarget();
        if (wholeFirst) {
            SimpleURLFetcher warm(request_, "", true);
            char block[65536];
            while (warm.Read(block, sizeof block) > 0) {
            }
            warm.Remember(true);
        }
        fetcher = std::make_unique<SimpleURLFetcher>(request_, "", wholeFirst);
        response.ReadFromFetcher(*fetcher);
    }

    HTTPMessage request_;
};

// A connected pair of sockets: the chain writes to Client(), and what
// arrives at the browser's end is collected until the client end closes.
class BrowserSocket {
public:
    // What the browser does with the bytes that reach it: a benchmark's
    // browser, kept for a whole run, drops them and never times out.
    enum class Arrivals { Keep, Drop };

    explicit BrowserSocket(Arrivals arrivals = Arrivals::Keep) {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0) {
            client_ = ends[0];
            browser_ = ends[1];
            receiver_ = std::thread([this, arrivals] {
                if (arrivals == Arrivals::Keep) {
                    received_ = ReceiveAll(browser_);
                    return;
                }
                char block[65536];
                while (recv(browser_, block, sizeof block, 0) > 0) {
                }
            });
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
