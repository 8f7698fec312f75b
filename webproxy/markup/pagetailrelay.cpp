#include "webproxy/markup/pagetailrelay.h"

#include "webproxy/markup/pagebodycut.h"
#include "webproxy/server/bufferedwritesocketwrapper.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr size_t kBlock = 65536;
constexpr std::string_view kMeta = "<meta";

struct Stop {
    size_t at;
    bool needsMore; // what starts at `at` may be a META once more bytes come
};

bool isMetaAt(std::string_view bytes, size_t at) {
    for (size_t i = 1; i < kMeta.size(); ++i) {
        const char c = bytes[at + i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != kMeta[i])
            return false;
    }
    const char after = bytes[at + kMeta.size()];
    return after == ' ' || after == '\t' || after == '\n' || after == '\r' || after == '\f' ||
           after == '/' || after == '>';
}

// Where the first byte a chain must read stands; the end when none.
Stop firstRewritten(std::string_view bytes, bool sevenBitOnly, bool last) {
    size_t split = bytes.size(); // from here on the charset is still to be found out
    if (sevenBitOnly) {
        const auto high = std::find_if(bytes.begin(), bytes.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0x80 || c == '\x1B';
        });
        if (high != bytes.end()) {
            // From the tag or text it stands in.
            split = size_t(high - bytes.begin());
            split = std::min(split, bytes.rfind('<', split));
        }
    }
    for (size_t at = bytes.find('<'); at < split; at = bytes.find('<', at + 1)) {
        if (at + kMeta.size() >= bytes.size()) {
            if (last || split < bytes.size())
                break;
            return {at, true};
        }
        if (isMetaAt(bytes, at))
            return {at, false};
    }
    return {split, false};
}

} // namespace

bool RelayPageTail(SOCKET client, PageBodyCut& rest, bool sevenBitOnly) {
    char block[kBlock];
    std::string carried; // the start of what may be a META
    for (;;) {
        const size_t n = rest.Read(block, sizeof block);
        if (n == 0 && carried.empty())
            return true;
        std::string joined;
        std::string_view bytes(block, n);
        if (!carried.empty()) {
            joined = std::exchange(carried, {}) + std::string(bytes);
            bytes = joined;
        }
        const Stop stop = firstRewritten(bytes, sevenBitOnly, n == 0);
        SendAll(client, bytes.data(), stop.at);
        if (stop.at == bytes.size())
            continue;
        if (stop.needsMore) {
            carried = std::string(bytes.substr(stop.at));
            continue;
        }
        rest.GiveBack(bytes.substr(stop.at));
        return false;
    }
}
