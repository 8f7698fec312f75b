// Fuzzes the reading of browser requests: the first byte picks how the
// rest arrives (whole or in pieces of one size); the rest is what the
// browser sent. The head must be read alike however it arrives, stay within
// its limits, and every field must be usable by the dispatch.

#include "fuzzcheck.h"
#include "webproxy/server/httpmessage.h"
#include "webproxy/server/privateurl.h"

#include <string>

namespace {

// The parser is given these limits, and the checks at the end measure the finished message against
// the same constant, so the two cannot drift apart.
constexpr HTTPHeadLimits kLimits{4096, 512, 16};

struct Reading {
    bool done = false;
    int refused = 0;
    HTTPMessage message;
    size_t used = 0;
};

// Feeds the bytes in runs of `piece`, the last one shorter: 10 bytes in pieces of 4 go in as 4, 4
// and 2.
Reading read(const char* bytes, size_t count, size_t piece) {
    Reading reading;
    HTTPHeadParser parser(reading.message, true, kLimits);
    try {
        while (reading.used < count && !parser.IsDone()) {
            size_t n = std::min(piece, count - reading.used);
            size_t used = parser.Feed(bytes + reading.used, n);
            FuzzCheck(used <= n, "never uses more than it was given");
            reading.used += used;
            // Were a short count allowed before the end, the next round would offer the leftover
            // bytes again, and a count of 0 would loop for ever.
            if (used < n)
                FuzzCheck(parser.IsDone(), "stops early only at the end of the head");
        }
    } catch (const BadHeadException& e) {
        // The throw skips the addition to `used`, which then depends on the piece size; so `used`
        // is compared only for heads that were finished.
        reading.refused = e.status;
    }
    reading.done = parser.IsDone();
    // This runs outside the try block, so a refusal thrown while splitting would end the run as a
    // crash.
    if (reading.done)
        reading.message.SplitTarget();
    return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // Pieces are 1 to 16 bytes: a first byte of 37 gives 1 + 5 = 6.
    size_t piece = 1 + data[0] % 16;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    size_t count = size - 1;

    Reading whole = read(bytes, count, count ? count : 1);
    Reading pieces = read(bytes, count, piece);
    FuzzCheck(whole.done == pieces.done && whole.refused == pieces.refused,
              "the same end however the bytes arrive");
    if (!whole.done)
        return 0;
    const HTTPMessage& m = whole.message;
    FuzzCheck(whole.used == pieces.used, "the body starts at the same byte");
    FuzzCheck(m.firstLine == pieces.message.firstLine && m.url == pieces.message.url &&
                  m.host == pieces.message.host && m.path == pieces.message.path &&
                  m.port == pieces.message.port && m.Headers() == pieces.message.Headers(),
              "the same request however the bytes arrive");
    FuzzCheck(m.firstLine.size() <= kLimits.maxLineBytes, "the request line is bounded");
    FuzzCheck(m.Headers().size() <= kLimits.maxHeaderLines, "the headers are bounded");
    FuzzCheck(!m.method.empty(), "a request has a method");
    FuzzCheck(m.port >= 0 && m.port <= 65535, "ports are ports or 0");
    for (const auto& [name, value] : m.Headers()) {
        auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        FuzzCheck(!name.empty() && !space(name.front()) && !space(name.back()),
                  "header names are trimmed");
        for (char c : name)
            FuzzCheck(!(c >= 'A' && c <= 'Z'), "header names are lower case");
        FuzzCheck(value.find('\n') == std::string::npos && value.find('\r') == std::string::npos,
                  "values hold no line ends");
    }

    HTTPMessage copy = m;
    // Each strip takes at least the field's "|" off the host.
    size_t fields = 0;
    // The count stops a strip that removes nothing from looping for ever: a host of 5 characters
    // gets at most 6 strips, and then the next check fails.
    while (!copy.GetPrivatePrefix().empty() && fields++ <= m.host.size())
        copy.StripFirstPrivateField();
    FuzzCheck(copy.GetPrivatePrefix().empty(), "every private field can be taken off");
    FuzzCheck(copy.host == m.GetRealHost(), "what is left is the real host");
    // The result is dropped, as the call only has to return. Each char is widened by itself, not
    // decoded as UTF-8.
    StripPrivatePrefixW(std::u16string(m.url.begin(), m.url.end()));
    return 0;
}
