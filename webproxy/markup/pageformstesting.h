#pragma once
// For tests and benchmarks: pages of every shape the page forms must
// handle, served by a web server of the test's own, and the stand-in
// engine registered and set up as the web translator finds it.

#include "platform/engine/standin/standintesting.h"
#include "webproxy/server/testorigin.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct FormsPage {
    std::string name;
    // The engine field of the request ("" for the default pair).
    std::string engineField;
    // The whole answer of the web server, head and body.
    std::string answer;
};

// A plain page, META charset, EUC-JP and ISO-2022-JP without charset,
// Shift-JIS with a character across the first 32 KB block, frames and
// IFRAMEs, a page with its own BASE, scripts that hold tags, a comment
// left open, a huge tag, plain text, no Content-Length.
std::vector<FormsPage> MakeFormsCorpus();

// The stand-in engine registered in the test's registry, with only the
// dictionaries that ship with it (so translations are the same on every
// machine); the web translator's settings for a browser that uses it as
// its proxy.
class StandInForPages {
public:
    StandInForPages();
    ~StandInForPages();
    StandInForPages(const StandInForPages&) = delete;
    StandInForPages& operator=(const StandInForPages&) = delete;

private:
    std::unique_ptr<ScopedStandInServer> server_;
};

// A web server that answers "/<name>" with the page of that name, and 404
// for anything else.
TestOrigin::Handler ServeFormsPages(std::vector<FormsPage> pages);

// The address a browser asks for a page in a form at: `page` ("host[:port]/
// path") under its name at the proxy's port.
std::string InForm(int proxyPort, const std::string& command, const std::string& page);

// Every byte the proxy sends back for a request, until it closes.
std::string RawProxyAnswer(int proxyPort, const std::string& request);
