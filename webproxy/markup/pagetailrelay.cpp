#include "webproxy/markup/pagetailrelay.h"

#include "webproxy/markup/htmlbytes.h"
#include "webproxy/markup/pagebodycut.h"
#include "webproxy/server/bufferedwritesocketwrapper.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr size_t kBlock = 65536;
// An unfinished tag or end of raw text carried from block to block, at most.
constexpr size_t kMostCarried = 256 * 1024;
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

// Where the bytes must be given to a chain: from the "<" before the first
// byte beyond 7 bits or ESC; the end when none.
size_t firstUndecided(std::string_view bytes) {
    const auto high = std::find_if(bytes.begin(), bytes.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || c == '\x1B';
    });
    if (high == bytes.end())
        return bytes.size();
    const size_t at = size_t(high - bytes.begin());
    return std::min(at, bytes.rfind('<', at));
}

// Where the first byte a chain must read stands; the end when none.
Stop firstRewritten(std::string_view bytes, bool sevenBitOnly, bool last) {
    // From here on the charset is still to be found out.
    const size_t split = sevenBitOnly ? firstUndecided(bytes) : bytes.size();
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

// What a block's relay came to: all sent, the rest to be read with more
// bytes, or the rest for a chain.
enum class Result { Done, NeedsMore, ForAChain };

// Reads the tags of the bytes in turn, from block to block.
class TagReader {
public:
    TagReader(const LinkTagRewriter& links, bool sevenBitOnly)
        : links_(links), sevenBitOnly_(sevenBitOnly) {}

    // Appends to `out` what goes to the browser; `at` is where reading
    // stopped (what follows is carried or given to a chain).
    Result Read(std::string_view bytes, bool last, std::string& out, size_t& at);

private:
    const LinkTagRewriter& links_;
    bool sevenBitOnly_;
    std::string rawTextEnd_; // in an element whose content is text: "</" and its name
};

Result TagReader::Read(std::string_view bytes, bool last, std::string& out, size_t& at) {
    using namespace HTMLBytes;
    const size_t split = sevenBitOnly_ ? firstUndecided(bytes) : bytes.size();
    at = 0;
    const auto emit = [&](size_t upTo) {
        out.append(bytes.substr(at, upTo - at));
        at = upTo;
    };
    while (at < split) {
        if (!rawTextEnd_.empty()) {
            const size_t end = FindNoCase(bytes.substr(0, split), rawTextEnd_, at);
            if (end == std::string_view::npos) {
                // Short of the end tag, the last bytes may be the start of it.
                if (split < bytes.size() || last) {
                    emit(split);
                    return split < bytes.size() ? Result::ForAChain : Result::Done;
                }
                emit(std::max(at, split - std::min(split, rawTextEnd_.size())));
                return Result::NeedsMore;
            }
            emit(end);
            rawTextEnd_.clear();
        }
        const size_t open = bytes.substr(0, split).find('<', at);
        if (open == std::string_view::npos) {
            emit(split);
            break;
        }
        emit(open);
        if (open + 1 == split)
            break;
        const char next = bytes[open + 1];
        if (!IsLetter(next) && next != '/' && next != '!' && next != '?') {
            emit(open + 1); // a "<" of the text
            continue;
        }
        const size_t end = ConstructEnd(bytes.substr(0, split), open);
        if (end == kNone)
            break;
        const std::string_view tag = bytes.substr(open, end - open);
        if (next == '/' || next == '!' || next == '?') {
            emit(end);
            continue;
        }
        const std::string name = TagName(tag);
        if (name == "meta" || name == "plaintext")
            return Result::ForAChain;
        if (const std::string rewritten = links_(tag, name); !rewritten.empty()) {
            out += rewritten;
            at = end;
        }
        emit(end);
        if (HoldsRawText(name))
            rawTextEnd_ = "</" + name;
    }
    if (split < bytes.size())
        return Result::ForAChain;
    if (last || at == bytes.size()) {
        emit(bytes.size());
        return Result::Done;
    }
    return Result::NeedsMore;
}

// Reads the rest in blocks, each joined to what the last one left
// unfinished, and hands them to `step`, which sends what it can and says
// where it stopped and why.
template <class Step> bool relayBlocks(PageBodyCut& rest, Step step) {
    char block[kBlock];
    std::string carried;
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
        size_t at = 0;
        const Result result = step(bytes, n == 0, at);
        if (result == Result::Done)
            continue;
        if (result == Result::NeedsMore && bytes.size() - at <= kMostCarried) {
            carried = std::string(bytes.substr(at));
            continue;
        }
        rest.GiveBack(bytes.substr(at));
        return false;
    }
}

} // namespace

bool RelayPageTail(SOCKET client, PageBodyCut& rest, bool sevenBitOnly,
                   const LinkTagRewriter& links) {
    if (links) {
        TagReader reader(links, sevenBitOnly);
        std::string out;
        return relayBlocks(rest, [&](std::string_view bytes, bool last, size_t& at) {
            out.clear();
            const Result result = reader.Read(bytes, last, out, at);
            SendAll(client, out.data(), out.size());
            return result;
        });
    }
    return relayBlocks(rest, [&](std::string_view bytes, bool last, size_t& at) {
        const Stop stop = firstRewritten(bytes, sevenBitOnly, last);
        SendAll(client, bytes.data(), stop.at);
        at = stop.at;
        return stop.at == bytes.size() ? Result::Done
               : stop.needsMore        ? Result::NeedsMore
                                       : Result::ForAChain;
    });
}
