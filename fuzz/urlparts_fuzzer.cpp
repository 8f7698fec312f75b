// Fuzzes splitting URLs into their parts and joining them again: links of
// fetched pages go through both, so what a join gives must split back to
// the same parts (the same host above all), in both widths of text.

#include "fuzzcheck.h"
#include "webproxy/server/privateurl.h"

#include <string>

namespace {

bool sameParts(const URLParts& a, const URLParts& b) {
    return a.scheme == b.scheme && a.host == b.host && a.hasPort == b.hasPort && a.port == b.port &&
           a.path == b.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::u16string url(data, data + size);
    const URLParts parts = SplitURL(url);
    const URLParts again = SplitURL(parts.Join());
    FuzzCheck(sameParts(parts, again), "a joined URL splits back to its parts");
    FuzzCheck(parts.port >= 0 && parts.port <= 65535, "ports are ports or 0");

    const std::u16string stripped = StripPrivatePrefixW(url);
    FuzzCheck(SplitURL(stripped).host == RealHostOfW(parts.host),
              "taking the private fields off keeps the real host");

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string scheme, host, path;
    int port = 0;
    bool hasPort = false;
    SplitURLA(bytes, scheme, host, path, port, &hasPort);
    std::u16string wideHost;
    for (unsigned char c : host)
        wideHost += char16_t(c);
    FuzzCheck(wideHost == parts.host && port == parts.port && hasPort == parts.hasPort,
              "bytes split as wide text does");
    return 0;
}
