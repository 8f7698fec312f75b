#pragma once
// For tests: headless Chromium, with a profile of its own, that reaches
// every address (loopback ones included) through a proxy on 127.0.0.1, or,
// with no proxy port, every address directly (names under .localhost then
// reach the loopback address, as with a browser's own settings).

#include <functional>
#include <string>
#include <vector>

class HeadlessChromium {
public:
    explicit HeadlessChromium(int proxyPort) : proxyPort_(proxyPort) {}

    // The document Chromium built for the URL; empty when it failed. When a
    // page sends the browser on to another, the browser now and then ends
    // without dumping anything, or dumps the page before: a dump that is
    // empty, or that `complete` turns down, is asked for again a few times.
    std::string DumpDom(const std::string& url,
                        const std::function<bool(const std::string&)>& complete = {}) const;
    // A picture of the page in a window of the given size, written to `png`.
    bool Screenshot(const std::string& url, const std::string& png, int width = 1024,
                    int height = 768) const;

private:
    std::string run(const std::string& url, const std::vector<std::string>& options) const;

    int proxyPort_;
};
