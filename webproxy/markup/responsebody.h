#pragma once
// The body of a fetched response as its server meant it: a chunked body
// joined up again and a gzip or deflate body inflated (servers send either
// although a request of HTTP/1.0 asks for neither). It ends at the length
// the head announces; a body cut short (before that length, inside a chunk
// or inside a compressed stream) fails the read.

#include "webproxy/markup/charsetstate.h"

#include <memory>
#include <string>

class HTTPMessage;

class ResponseBody : public PageByteSource {
public:
    // Reads the raw body from `raw`, which it does not own.
    ResponseBody(PageByteSource* raw, const HTTPMessage& response);
    ResponseBody(SimpleURLFetcher* fetcher, const HTTPMessage& response);
    ~ResponseBody() override;

    // Throws SimpleURLFetcher::BrokenResponseException.
    size_t Read(char* destination, size_t count) override;
    bool MayWait() override;

    // True when every coding of the response can be undone here.
    static bool CanDecode(const HTTPMessage& response);

private:
    class Inflater;
    size_t readRaw(char* destination, size_t count);
    size_t readDechunked(char* destination, size_t count);
    [[noreturn]] void broken();

    std::unique_ptr<PageByteSource> ownRaw_;
    PageByteSource* raw_;
    int64_t remaining_; // raw bytes still announced; -1 without a length
    bool chunked_ = false;
    enum class ChunkState { Size, Data, DataEnd, Trailer, Done } chunkState_ = ChunkState::Size;
    uint64_t chunkLeft_ = 0;
    std::string line_;
    std::string pending_; // raw bytes read and not yet dechunked
    size_t pendingAt_ = 0;
    std::unique_ptr<Inflater> inflater_;
    std::string compressed_; // dechunked bytes the inflater has yet to take
    size_t compressedAt_ = 0;
};
