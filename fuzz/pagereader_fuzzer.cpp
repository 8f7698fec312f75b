// Fuzzes the page reader with page bodies in each code page a page may
// declare (and none): served by a web server on 127.0.0.1, fetched once and
// then read again from the kept fetch for each code page, so that reads
// come in whole blocks. The first byte moves the body against the ends of
// the blocks. The read always ends, reads every byte and holds nothing
// back; its text is the body decoded whole in the code page it settled on.

#include "fuzz/fuzzcheck.h"
#include "webproxy/markup/charsetstate.h"
#include "webproxy/markup/pagecharsetsniffer.h"
#include "webproxy/markup/pagetesting.h"

#include "framework/japanesedecoding.h"
#include "platform/testing/tempdir.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace {

// 0: none declared; 708 cannot be converted here.
constexpr UINT kDeclared[] = {0, 932, 51932, 50220, 65001, 1252, 936, 949, 950, 1251, 708};
constexpr size_t kBlock = 32768;

class Server {
public:
    Server() {
        if (!std::getenv("QN_REGISTRY_DIR")) {
            registry_ = std::make_unique<TempDir>("fuzz-registry");
            setenv("QN_REGISTRY_DIR", registry_->path().c_str(), 1);
        }
        origin_ = std::make_unique<TestOrigin>([this](const OriginRequest&, SOCKET client) {
            std::lock_guard guard(lock_);
            SendText(client, answer_);
        });
    }

    std::unique_ptr<ServedPage> Serve(const std::string& answer) {
        {
            std::lock_guard guard(lock_);
            answer_ = answer;
        }
        return std::make_unique<ServedPage>(*origin_, "/page" + std::to_string(++count_));
    }

private:
    std::unique_ptr<TempDir> registry_;
    std::mutex lock_;
    std::string answer_;
    std::unique_ptr<TestOrigin> origin_;
    std::atomic<uint64_t> count_{0};
};

std::u16string decodeWhole(const std::string& body, UINT codePage) {
    if (codePage == kUtf16LittleEndian || codePage == kUtf16BigEndian)
        return DecodePageBytes(body, codePage);
    return DecodeBytes(body, codePage);
}

void readAs(const ServedPage& page, const std::string& body, UINT declared) {
    const std::unique_ptr<SimpleURLFetcher> fetcher = page.FetchAgain();
    CharsetState reader(fetcher.get());
    if (declared) {
        reader.SetCodePage(declared);
        reader.UseDetectedCodePage();
    }
    std::u16string text;
    for (size_t guard = 0;; ++guard) {
        FuzzCheck(guard <= body.size() + 2, "the read ends");
        const std::u16string block = reader.ReadWideText();
        if (block.empty())
            break;
        text += block;
    }
    FuzzCheck(!reader.HoldsInput(), "the reader ends with nothing held");
    FuzzCheck(reader.BytesRead() == body.size(), "every byte is read");
    // A page declared Shift-JIS whose later bytes turned out EUC-JP or
    // ISO-2022-JP was read in two code pages.
    if (declared == 932 && reader.CodePage() != 932)
        return;
    FuzzCheck(text == decodeWhole(body, reader.CodePage()),
              "the text is the body decoded whole in its code page");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 200000)
        return 0;
    static Server server;
    // Up to 255 bytes of 7-bit text, then a block's end, then the bytes.
    const size_t before = data[0] ? kBlock - data[0] : 0;
    const std::string body =
        std::string(before, 'a') + std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::unique_ptr<ServedPage> page = server.Serve(PageResponse(body, "text/html"));
    for (UINT declared : kDeclared)
        readAs(*page, body, declared);
    return 0;
}
