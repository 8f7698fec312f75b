// The HTML scanner and tokenizer over a few MB of pages shaped like real
// ones, paired with gumbo parsing the same bytes in the same iterations: the
// tokenizer alone on the page's text, and from the page's bytes through the
// page reader and the page source. The whole lower half of the untranslated
// chain, to a socket, runs on its own. Each reports the page's UTF-8 bytes
// per second.

#include "bench/pairedbenchmark.h"
#include "webproxy/markup/memorybytesource.h"
#include "webproxy/markup/pagecorpus.h"
#include "webproxy/markup/schemetesting.h"
#include "webproxy/markup/sgmltokenizer.h"
#include "webproxy/markup/socketterminalconsumer.h"
#include "webproxy/markup/tokenstreamtesting.h"
#include "webproxy/markup/unicodesimpleurlfetcherproducer.h"

#include "platform/testing/iconvconverter.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>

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

void parseWithGumbo() {
    const std::string& page = pageUtf8();
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
    benchmark::DoNotOptimize(output->root);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
}

// Pulls every token; the count.
uint64_t drain(Producer& producer) {
    uint64_t tokens = 0;
    while (KindOf(producer.Produce()) != Kind::Eof)
        ++tokens;
    return tokens;
}

// The page's bytes read in their charset (found from the bytes), the page
// source handing out one token a character, and the HTML tokenizer.
struct PageTokens {
    explicit PageTokens(const std::string& page)
        : bytes(page), reader(&bytes), source(&ids, &store, &reader, -1),
          tokenizer(&source, &scheme, &ids, &store) {
        LoadBuiltinScheme(scheme, &store);
    }
    MemoryByteSource bytes;
    CharsetState reader;
    TokenIdSource ids;
    TokenTextStore store;
    UNICODESimpleURLFetcherProducer source;
    SGMLMarkupTags scheme;
    SGMLTokenizer tokenizer;
};

// The scanner and tokenizer alone, reading the page's text in large pieces.
void ScannerAndTokenizer(benchmark::State& state) {
    // The page is converted once, before either side's clock runs.
    (void)pageUtf16();
    uint64_t tokens = 0;
    RunPaired(
        state, "gumbo",
        [&] {
            TokenIdSource ids;
            TokenTextStore store;
            SGMLMarkupTags scheme;
            LoadBuiltinScheme(scheme, &store);
            TextPiecesProducer source(&ids, &store, pageUtf16(), {8192});
            SGMLTokenizer tokenizer(&source, &scheme, &ids, &store);
            tokens = drain(tokenizer);
        },
        parseWithGumbo);
    state.SetBytesProcessed(int64_t(state.iterations() * pageUtf8().size()));
    state.counters["tokens"] = double(tokens);
}

// From the same bytes gumbo parses.
void PageSourceAndTokenizer(benchmark::State& state) {
    RunPaired(
        state, "gumbo",
        [&] {
            PageTokens chain(pageUtf8());
            drain(chain.tokenizer);
        },
        parseWithGumbo);
    state.SetBytesProcessed(int64_t(state.iterations() * pageUtf8().size()));
}

// The consumer after them, writing UTF-8 to a socket that another thread drains.
void UntranslatedChain(benchmark::State& state) {
    for (auto _ : state) {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
            state.SkipWithError("no socket pair");
            return;
        }
        std::thread browser([end = ends[1]] {
            char block[65536];
            while (read(end, block, sizeof block) > 0) {
            }
        });
        {
            PageTokens chain(pageUtf8());
            SocketTerminalConsumer consumer(ends[0], &chain.tokenizer, &chain.store);
            consumer.SetCodePage(65001);
            while (consumer.Pump()) {
            }
        }
        close(ends[0]);
        browser.join();
        close(ends[1]);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * pageUtf8().size()));
}

} // namespace

// Long enough for several iterations a repetition.
BENCHMARK(ScannerAndTokenizer)->PAIRED_BENCHMARK_OPTIONS->MinTime(2);
BENCHMARK(PageSourceAndTokenizer)->PAIRED_BENCHMARK_OPTIONS->MinTime(2);
BENCHMARK(UntranslatedChain)
    ->UseRealTime()
    ->ComputeStatistics("min", MinimumOf)
    ->Unit(benchmark::kMillisecond);
