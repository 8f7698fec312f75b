#pragma once
// A browser of the tests: sends one request to the proxy and reads the
// whole answer.

#include <map>
#include <string>

struct ProxyAnswer {
    std::string statusLine;
    int status = 0;
    // Names in lower case.
    std::map<std::string, std::string> headers;
    std::string body;
    // The connection ended with a reset rather than in order.
    bool reset = false;
    // Nothing came back at all.
    bool empty() const { return statusLine.empty() && body.empty(); }
};

// Splits raw answer bytes.
ProxyAnswer ParseAnswer(const std::string& raw);
// Sends `request` to 127.0.0.1:port and reads until the proxy closes.
ProxyAnswer AskProxy(int port, const std::string& request);
// "GET <url> HTTP/1.1" with a Host header, as a browser using the proxy sends it.
std::string ProxyGet(const std::string& url, const std::string& extraHeaders = "");
