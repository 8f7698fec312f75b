/*
 * Pulls a response body through up to three layers, each asked for bytes by the one above: readRaw
 * stops at the announced length, readDechunked strips the chunk framing, and Read feeds the rest
 * to zlib when the response names a compression. A layer whose coding is absent passes bytes
 * straight through. Bytes taken from below but not yet used wait in pending_ and compressed_, each
 * with an offset to its first unread byte, and carry over between calls. Trouble in zlib travels
 * as a thrown bool until Read turns it into the broken-response exception.
 */
#include "webproxy/markup/responsebody.h"

#include "webproxy/markup/pagebody.h"
#include "webproxy/server/httpmessage.h"
#include "webproxy/server/proxystrings.h"
#include "webproxy/server/simpleurlfetcher.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace {

constexpr size_t kRawBlock = 32768;
// A chunk-size line, extensions included, is short.
constexpr size_t kLongestChunkLine = 1024;

// The codings of a header's comma-separated list, lower-cased, without
// "identity".
std::vector<std::string> codingsOf(const std::string& header) {
    std::vector<std::string> codings;
    size_t start = 0;
    // With <=, an empty header or one ending in a comma gets one last pass over an empty piece,
    // which is dropped: for "gzip," start reaches 5, the header's size, and substr gives "" there.
    while (start <= header.size()) {
        size_t comma = header.find(',', start);
        if (comma == std::string::npos)
            comma = header.size();
        std::string coding = TrimRight(TrimLeft(header.substr(start, comma - start)));
        ToLower(coding);
        if (!coding.empty() && coding != "identity")
            codings.push_back(coding);
        start = comma + 1;
    }
    return codings;
}

bool isCompression(const std::string& coding) {
    return coding == "gzip" || coding == "x-gzip" || coding == "deflate";
}

struct Codings {
    bool chunked = false;
    std::vector<std::string> compressions;
    bool unknown = false;
};

Codings codingsOfResponse(const HTTPMessage& response) {
    Codings result;
    std::vector<std::string> transfer = codingsOf(response.GetHeader("transfer-encoding"));
    // Only a final "chunked" is taken as framing. "gzip, chunked" leaves gzip to be inflated,
    // while the "chunked" in "chunked, gzip" stays in the list and counts as unknown below.
    if (!transfer.empty() && transfer.back() == "chunked") {
        result.chunked = true;
        transfer.pop_back();
    }
    std::vector<std::string> content = codingsOf(response.GetHeader("content-encoding"));
    transfer.insert(transfer.end(), content.begin(), content.end());
    for (const std::string& coding : transfer) {
        if (isCompression(coding))
            result.compressions.push_back(coding);
        else
            result.unknown = true;
    }
    return result;
}

} // namespace

// zlib's inflate over the dechunked bytes: gzip and zlib streams (told
// apart by their headers), and raw deflate as some servers send for
// "deflate".
class ResponseBody::Inflater {
public:
    explicit Inflater(bool rawAllowed) : rawAllowed_(rawAllowed) {}
    ~Inflater() {
        if (started_)
            inflateEnd(&stream_);
    }

    // Bytes needed before the first inflate (to tell raw deflate).
    size_t HeaderBytes() const { return started_ || !rawAllowed_ ? 1 : 2; }

    // Inflates from `input` (consuming what it takes) into `output`; the
    // bytes written. Throws false on a damaged stream.
    size_t Inflate(std::string_view& input, char* output, size_t count) {
        if (!started_)
            start(input);
        size_t written = 0;
        while (written < count && !input.empty()) {
            // The reset waits until more input is seen, so a stream that ends with the input
            // leaves Complete true. It keeps the window bits chosen in start: bytes after a stream
            // are read as one more stream, not skipped.
            if (ended_) {
                // Another gzip member follows.
                inflateReset(&stream_);
                ended_ = false;
            }
            stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
            stream_.avail_in = uInt(std::min<size_t>(input.size(), UINT32_MAX));
            stream_.next_out = reinterpret_cast<Bytef*>(output + written);
            stream_.avail_out = uInt(count - written);
            const int result = inflate(&stream_, Z_NO_FLUSH);
            const size_t used = input.size() - stream_.avail_in;
            const size_t made = (count - written) - stream_.avail_out;
            input.remove_prefix(used);
            written += made;
            inMember_ = true;
            if (result == Z_STREAM_END) {
                ended_ = true;
                inMember_ = false;
                continue;
            }
            // Z_BUF_ERROR only says that no progress was possible with these buffers, so it is not
            // damage; the loop then ends and Read fetches more input.
            if (result != Z_OK && result != Z_BUF_ERROR)
                throw false;
            if (used == 0 && made == 0)
                break;
        }
        return written;
    }
    // The input ended between streams.
    bool Complete() const { return !inMember_; }

private:
    void start(std::string_view input) {
        // With 15 + 32 zlib tells gzip from zlib headers itself; -15 means deflate data without a
        // header. A zlib header has 8 in its low four bits and its two bytes form a multiple of
        // 31: 78 9C is 30876, or 31 * 996.
        int windowBits = 15 + 32;
        if (rawAllowed_ && input.size() >= 2) {
            const auto first = static_cast<unsigned char>(input[0]);
            const auto second = static_cast<unsigned char>(input[1]);
            const bool gzip = first == 0x1F && second == 0x8B;
            const bool zlib = (first & 0x0F) == 8 && (first * 256 + second) % 31 == 0;
            if (!gzip && !zlib)
                windowBits = -15;
        }
        // The zeroed allocator fields select zlib's default allocation. started_ is set only after
        // success, so the destructor never ends a stream that was not set up.
        std::memset(&stream_, 0, sizeof stream_);
        if (inflateInit2(&stream_, windowBits) != Z_OK)
            throw false;
        started_ = true;
    }

    const bool rawAllowed_;
    z_stream stream_{};
    bool started_ = false;
    bool ended_ = false;
    // False before the first stream too, so a compressed response with an empty body reads as
    // empty and not as cut short.
    bool inMember_ = false;
};

// One Inflater undoes one layer, so two compressions are refused, whether one header names both or
// each header names one.
bool ResponseBody::CanDecode(const HTTPMessage& response) {
    const Codings codings = codingsOfResponse(response);
    return !codings.unknown && codings.compressions.size() <= 1;
}

// The delegated constructor only stores the null pointer and reads the head; raw_ gets its real
// value once the wrapper exists, and ownRaw_ keeps that wrapper alive.
ResponseBody::ResponseBody(SimpleURLFetcher* fetcher, const HTTPMessage& response)
    : ResponseBody(static_cast<PageByteSource*>(nullptr), response) {
    ownRaw_ = BytesOfFetcher(fetcher);
    raw_ = ownRaw_.get();
}

ResponseBody::ResponseBody(PageByteSource* raw, const HTTPMessage& response)
    : raw_(raw), remaining_(ContentLengthOf(response)) {
    // Expects a response that CanDecode accepts: an unknown coding is not reported here, and only
    // the first compression gets an inflater.
    const Codings codings = codingsOfResponse(response);
    chunked_ = codings.chunked;
    // A chunked body's length is in its chunks.
    if (chunked_)
        remaining_ = -1;
    if (!codings.compressions.empty()) {
        try {
            inflater_ = std::make_unique<Inflater>(codings.compressions.front() == "deflate");
        } catch (bool) {
            throw std::bad_alloc();
        }
    }
}

// Defined here because destroying inflater_ needs the complete Inflater, which the header only
// declares.
ResponseBody::~ResponseBody() = default;

bool ResponseBody::MayWait() {
    return compressedAt_ >= compressed_.size() && pendingAt_ >= pending_.size() && raw_->MayWait();
}

void ResponseBody::broken() {
    throw SimpleURLFetcher::BrokenResponseException();
}

size_t ResponseBody::readRaw(char* destination, size_t count) {
    // 0 ends the body without touching the source, a positive count caps the read so that later
    // bytes stay unread, and -1 leaves the end to the source. With 5 announced, a read of 777 asks
    // for 5 and the next returns 0.
    if (remaining_ == 0)
        return 0;
    if (remaining_ > 0)
        count = size_t(std::min<int64_t>(int64_t(count), remaining_));
    const size_t got = raw_->Read(destination, count);
    if (got == 0 && remaining_ > 0)
        broken();
    if (remaining_ > 0)
        remaining_ -= int64_t(got);
    return got;
}

size_t ResponseBody::readDechunked(char* destination, size_t count) {
    if (!chunked_)
        return readRaw(destination, count);
    size_t written = 0;
    // Returns 0 only after the last chunk, so framing alone never looks like the end.
    // "3\r\nabc\r\n0\r\n\r\n" goes from Size to Data with 3 left, to DataEnd after "abc", back to
    // Size at the empty line, to Trailer at 0 and to Done at the last empty line.
    while (written == 0 && chunkState_ != ChunkState::Done) {
        if (pendingAt_ >= pending_.size()) {
            pending_.resize(kRawBlock);
            const size_t got = readRaw(pending_.data(), pending_.size());
            pending_.resize(got);
            pendingAt_ = 0;
            if (got == 0)
                broken(); // ended before the last chunk
        }
        while (pendingAt_ < pending_.size() && written < count && chunkState_ != ChunkState::Done) {
            if (chunkState_ == ChunkState::Data) {
                const size_t take =
                    size_t(std::min<uint64_t>({chunkLeft_, uint64_t(count - written),
                                               uint64_t(pending_.size() - pendingAt_)}));
                std::memcpy(destination + written, pending_.data() + pendingAt_, take);
                written += take;
                pendingAt_ += take;
                chunkLeft_ -= take;
                if (chunkLeft_ == 0)
                    chunkState_ = ChunkState::DataEnd;
                continue;
            }
            const char c = pending_[pendingAt_++];
            // Dropped wherever it stands in a line, so a bare line feed ends a line as well.
            if (c == '\r')
                continue;
            if (c != '\n') {
                // line_ outlives the call, since a line may be split between reads; the limit
                // keeps a body without line feeds from growing it endlessly.
                if (line_.size() >= kLongestChunkLine)
                    broken();
                line_ += c;
                continue;
            }
            std::string line = std::move(line_);
            line_.clear();
            switch (chunkState_) {
            case ChunkState::Size: {
                const std::string size = TrimRight(TrimLeft(line.substr(0, line.find(';'))));
                // Fifteen hex digits stay below 2^60, so stoull can neither overflow nor throw
                // after this check.
                if (size.empty() || size.size() > 15 ||
                    size.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    broken();
                chunkLeft_ = std::stoull(size, nullptr, 16);
                chunkState_ = chunkLeft_ ? ChunkState::Data : ChunkState::Trailer;
                break;
            }
            case ChunkState::DataEnd:
                if (!line.empty())
                    broken();
                chunkState_ = ChunkState::Size;
                break;
            // Trailer fields are read and ignored up to the empty line.
            case ChunkState::Trailer:
                if (line.empty())
                    chunkState_ = ChunkState::Done;
                break;
            default:
                break;
            }
        }
    }
    return written;
}

size_t ResponseBody::Read(char* destination, size_t count) {
    if (!inflater_)
        return readDechunked(destination, count);
    try {
        for (;;) {
            std::string_view input(compressed_.data() + compressedAt_,
                                   compressed_.size() - compressedAt_);
            if (input.size() >= inflater_->HeaderBytes()) {
                const size_t made = inflater_->Inflate(input, destination, count);
                // Inflate moved the front of the view past what it took; the offset follows, so
                // the rest is offered again next time.
                compressedAt_ = compressed_.size() - input.size();
                if (made > 0)
                    return made;
            }
            // More compressed bytes, after those not yet taken.
            compressed_.erase(0, compressedAt_);
            compressedAt_ = 0;
            const size_t had = compressed_.size();
            compressed_.resize(had + kRawBlock);
            const size_t got = readDechunked(compressed_.data() + had, kRawBlock);
            compressed_.resize(had + got);
            if (got == 0) {
                // The input may end only between streams and with nothing left over, such as a
                // single byte of a "deflate" body still waiting for its second.
                if (!inflater_->Complete() || !compressed_.empty())
                    broken();
                return 0;
            }
        }
    } catch (bool) {
        broken();
    }
}
