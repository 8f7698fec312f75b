// The HTML scanner and tokenizer over a few MB of pages shaped like real
// ones, beside gumbo parsing the same bytes in the same run. Both report
// the page's UTF-8 bytes per second.

#include "webproxy/markup/charsetstate.h"
#include "webproxy/markup/pagecorpus.h"
#include "webproxy/markup/schemetesting.h"
#include "webproxy/markup/sgmltokenizer.h"
#include "webproxy/markup/socketterminalconsumer.h"
#include "webproxy/markup/tokenstreamtesting.h"
#include "webproxy/markup/unicodesimpleurlfetcherproducer.h"

#include "platform/testing/iconvconverter.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <cstring>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr size_t kPageBytes = 4'000'000;

const std::string& pageUtf8() {
    static const std::string page = MakePageText(7, kPageBytes, "any");
    return page;
}

const std::u16string& pageUtf16() {
    static const std::u16string page = IconvToUtf16("UTF-8", pageUtf8());
    return page;
}

void BM_Gumbo(benchmark::State& state) {
    const std::string& page = pageUtf8();
    for (auto _ : state) {
        GumboOutput* output =
            gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
        benchmark::DoNotOptimize(output->root);
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * page.size()));
}

// The tokenizer reading the page text as the page source hands it out,
// one character a token, and as large pieces.
void BM_ScannerAndTokenizer(benchmark::State& state) {
    const std::u16string& page = pageUtf16();
    const size_t piece = size_t(state.range(0));
    uint64_t tokens = 0;
    for (auto _ : state) {
        TokenIdSource ids;
        TokenTextStore store;
        SGMLMarkupTags scheme;
        LoadBuiltinScheme(scheme, &store);
        TextPiecesProducer source(&ids, &store, page, {piece});
        SGMLTokenizer tokenizer(&source, &scheme, &ids, &store);
        while (KindOf(tokenizer.Produce()) != Kind::Eof)
            ++tokens;
    }
    state.SetBytesProcessed(int64_t(state.iterations() * pageUtf8().size()));
    state.counters["tokens"] = benchmark::Counter(double(tokens) / double(state.iterations()));
}

class PageBytes : public PageByteSource {
public:
    explicit PageBytes(const std::string& bytes) : bytes_(bytes) {}
    size_t Read(char* destination, size_t count) override {
        const size_t n = std::min(count, bytes_.size() - at_);
        std::memcpy(destination, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }

private:
    const std::string& bytes_;
    size_t at_ = 0;
};

// The lower half of the untranslated chain: the page's bytes read in their
// charset (found from the bytes), one token a character, the tokenizer, and
// the consumer writing UTF-8 to a socket that another thread drains.
void BM_UntranslatedChain(benchmark::State& state) {
    const std::string& page = pageUtf8();
    for (auto _ : state) {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
            state.SkipWithError("no socket pair");
            return;
        }
        std::thread drain([browser = ends[1]] {
            char block[65536];
            while (read(browser, block, sizeof block) > 0) {
            }
        });
        {
            PageBytes bytes(page);
            CharsetState reader(&bytes);
            TokenIdSource ids;
            TokenTextStore store;
            UNICODESimpleURLFetcherProducer source(&ids, &store, &reader, -1);
            SGMLMarkupTags scheme;
            LoadBuiltinScheme(scheme, &store);
            SGMLTokenizer tokenizer(&source, &scheme, &ids, &store);
            SocketTerminalConsumer consumer(ends[0], &tokenizer, &store);
            consumer.SetCodePage(65001);
            while (consumer.Pump()) {
            }
        }
        close(ends[0]);
        drain.join();
        close(ends[1]);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * page.size()));
}

} // namespace

BENCHMARK(BM_UntranslatedChain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Gumbo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScannerAndTokenizer)->Arg(1)->Arg(8192)->Unit(benchmark::kMillisecond)->UseRealTime();
