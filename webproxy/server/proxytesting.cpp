/*
 * Plays the browser for the proxy's tests: builds a GET with the whole URL in its request line,
 * sends it over loopback and splits what comes back into status line, headers and body. Reading
 * goes on until the connection ends, not until an announced length is reached.
 */
#include "webproxy/server/proxytesting.h"

#include "webproxy/server/testorigin.h"

ProxyAnswer ParseAnswer(const std::string& raw) {
    ProxyAnswer answer;
    size_t headEnd = raw.find("\r\n\r\n");
    // Without a blank line there is no head: everything counts as body and status stays 0.
    if (headEnd == std::string::npos) {
        answer.body = raw;
        return answer;
    }
    std::string head = raw.substr(0, headEnd);
    answer.body = raw.substr(headEnd + 4);
    size_t lineEnd = head.find("\r\n");
    answer.statusLine = head.substr(0, lineEnd);
    size_t space = answer.statusLine.find(' ');
    if (space != std::string::npos)
        answer.status = std::atoi(answer.statusLine.c_str() + space + 1);
    ParseHeaderLines(head, lineEnd == std::string::npos ? head.size() : lineEnd + 2,
                     answer.headers);
    return answer;
}

ProxyAnswer AskProxy(int port, const std::string& request) {
    SOCKET s = ConnectLoopback(port);
    if (s == INVALID_SOCKET)
        return ProxyAnswer{};
    SendText(s, request);
    SetSocketTimeouts(s, 30000, 30000);
    std::string raw;
    char block[65536];
    bool reset = false;
    for (;;) {
        ssize_t n = recv(s, block, sizeof block, 0);
        if (n > 0) {
            raw.append(block, size_t(n));
            continue;
        }
        // Zero is an orderly close; a negative result, a timeout's included, sets the flag. Bytes
        // received before it are still parsed.
        reset = n < 0;
        break;
    }
    closesocket(s);
    ProxyAnswer answer = ParseAnswer(raw);
    answer.reset = reset;
    return answer;
}

std::string ProxyGet(const std::string& url, const std::string& extraHeaders) {
    std::string host = url;
    size_t scheme = host.find("://");
    if (scheme != std::string::npos)
        host = host.substr(scheme + 3);
    // The port stays in the host: "a.test:81/x" gives "a.test:81". Without a slash the whole rest
    // is taken.
    host = host.substr(0, host.find('/'));
    return "GET " + url + " HTTP/1.1\r\nHost: " + host +
           "\r\nUser-Agent: test browser\r\nAccept-Encoding: gzip\r\nProxy-Connection: "
           "keep-alive\r\n" +
           extraHeaders + "\r\n";
}
