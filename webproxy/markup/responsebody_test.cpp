/*
 * Checks body decoding by building raw bodies in memory, parsing a matching head and comparing the
 * decoded result with the expected text. Each case runs with the source cut into pieces of three
 * sizes, because a decoder that loses its place between reads may pass on whole buffers and fail
 * on single bytes. A failed read becomes the word "broken", so good and damaged bodies share one
 * table.
 */
#include "webproxy/markup/responsebody.h"

#include "webproxy/server/httpmessage.h"
#include "webproxy/server/simpleurlfetcher.h"

#include <gtest/gtest.h>

#include <random>
#include <zlib.h>

namespace {

// The bytes in pieces of the given sizes (the last repeated).
class PiecewiseSource : public PageByteSource {
public:
    PiecewiseSource(std::string bytes, size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
    size_t Read(char* destination, size_t count) override {
        // Once at_ reaches the size, n is 0, which tells the reader that the body is over.
        const size_t n = std::min({count, piece_, bytes_.size() - at_});
        std::copy_n(bytes_.data() + at_, n, destination);
        at_ += n;
        return n;
    }

private:
    std::string bytes_;
    size_t piece_;
    size_t at_ = 0;
};

// windowBits picks the wrapping by zlib's convention: 31 (15 + 16) for gzip, 15 for zlib, -15 for
// bare deflate.
std::string compressed(const std::string& text, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound covers the worst case, so the single call with Z_FINISH can complete; total_out
    // then gives the true size.
    std::string out(deflateBound(&stream, uLong(text.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string chunked(const std::string& body, size_t chunk) {
    std::string out;
    for (size_t at = 0; at < body.size(); at += chunk) {
        const std::string part = body.substr(at, chunk);
        char size[32];
        // A part of 1000 bytes gets the line "3e8;ext=1", so the decoder must read hex and drop
        // the extension.
        snprintf(size, sizeof size, "%zx;ext=1\r\n", part.size());
        out += size + part + "\r\n";
    }
    return out + "0\r\nTrailer: x\r\n\r\n";
}

HTTPMessage responseWith(const std::string& headers) {
    HTTPMessage response;
    // Each header brings its own line end; the one added here makes the empty line that closes the
    // head.
    std::string head = "HTTP/1.1 200 OK\r\n" + headers + "\r\n";
    HTTPHeadParser parser(response, false);
    parser.Feed(head.data(), head.size());
    return response;
}

// The whole decoded body; "broken" when the decoder found it cut short.
std::string decode(const std::string& raw, const HTTPMessage& response, size_t piece) {
    PiecewiseSource source(raw, piece);
    ResponseBody body(&source, response);
    std::string out;
    char block[777];
    try {
        while (size_t n = body.Read(block, sizeof block))
            out.append(block, n);
    } catch (const SimpleURLFetcher::BrokenResponseException&) {
        return "broken";
    }
    return out;
}

TEST(ResponseBody, UndoesTheCodingsServersSendUnasked) {
    std::string page = "<html><body>";
    // The fixed seed gives the same page on every run. Its 4000 words of at least six characters
    // make over 24,000 bytes, so decoding takes many reads of 777.
    std::mt19937 random(7);
    for (int i = 0; i < 4000; ++i)
        page += "word" + std::to_string(random() % 1000) + " ";
    page += "</body></html>";
    const std::string gzip = compressed(page, 15 + 16);
    struct Case {
        const char* name;
        std::string headers;
        std::string raw;
        std::string expected;
    };
    // The damaged bodies fail in different layers: "short" ends 45 bytes before its length, "a"
    // announces ten bytes and three come, "3\r\nabc\r\n" lacks the zero chunk, and half a gzip
    // stream ends inside its member.
    const std::vector<Case> cases = {
        {"plain with a length", "Content-Length: 5\r\n", "hello and more", "hello"},
        {"plain to the end", "", page, page},
        {"chunked", "Transfer-Encoding: chunked\r\n", chunked(page, 1000), page},
        {"gzip",
         "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(gzip.size()) + "\r\n", gzip,
         page},
        {"x-gzip, two members", "Content-Encoding: X-GZIP\r\n",
         compressed("first ", 31) + compressed("second", 31), "first second"},
        {"zlib deflate", "Content-Encoding: deflate\r\n", compressed(page, 15), page},
        {"raw deflate", "Content-Encoding: deflate\r\n", compressed(page, -15), page},
        {"gzip, then chunked", "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n",
         chunked(gzip, 333), page},
        {"cut before its length", "Content-Length: 50\r\n", "short", "broken"},
        {"cut inside a chunk", "Transfer-Encoding: chunked\r\n", "a\r\nabc", "broken"},
        {"no last chunk", "Transfer-Encoding: chunked\r\n", "3\r\nabc\r\n", "broken"},
        {"a chunk size that is no number", "Transfer-Encoding: chunked\r\n", "zz\r\nabc\r\n",
         "broken"},
        {"cut inside the gzip stream", "Content-Encoding: gzip\r\n",
         gzip.substr(0, gzip.size() / 2), "broken"},
        {"gzip that is not", "Content-Encoding: gzip\r\n", "plain text, not gzip", "broken"},
    };
    for (const Case& c : cases) {
        const HTTPMessage response = responseWith(c.headers);
        // Pieces of one byte split every size line and compression header; 65536 delivers each of
        // these bodies in as few reads as the decoder asks for.
        for (size_t piece : {size_t(1), size_t(7), size_t(65536)})
            EXPECT_EQ(decode(c.raw, response, piece), c.expected)
                << c.name << ", pieces of " << piece;
    }
}

TEST(ResponseBody, TellsTheCodingsItCanUndo) {
    EXPECT_TRUE(ResponseBody::CanDecode(responseWith("")));
    EXPECT_TRUE(ResponseBody::CanDecode(responseWith("Content-Encoding: identity\r\n")));
    EXPECT_TRUE(ResponseBody::CanDecode(
        responseWith("Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n")));
    // "br" is no coding the inflater knows, and two gzip layers are one more than it undoes.
    EXPECT_FALSE(ResponseBody::CanDecode(responseWith("Content-Encoding: br\r\n")));
    EXPECT_FALSE(ResponseBody::CanDecode(responseWith("Content-Encoding: gzip, gzip\r\n")));
}

} // namespace
