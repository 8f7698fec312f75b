// The HTML scanner and tokenizer over a few MB of pages shaped like real
// ones, with the document tree built from their tokens, paired with gumbo
// parsing the same bytes into its tree in the same iterations: from the
// page's text, and from the page's bytes through the page reader and the
// page source. gumbo has no tokenizer of its own to call, so both sides
// tokenize and build a tree (elements with their attributes, text runs,
// comments), and each frees it; `elements` and `gumbo_elements` count what
// each tree holds. The whole lower half of the untranslated chain, to a
// socket, runs on its own. Each reports the page's UTF-8 bytes per second.

#include "bench/markuptree.h"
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

size_t gumboElements(const GumboNode& node) {
    const GumboVector* children = nullptr;
    size_t count = 0;
    if (node.type == GUMBO_NODE_DOCUMENT) {
        children = &node.v.document.children;
    } else if (node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE) {
        children = &node.v.element.children;
        count = 1;
    }
    for (unsigned i = 0; children != nullptr && i < children->length; ++i)
        count += gumboElements(*static_cast<const GumboNode*>(children->data[i]));
    return count;
}

// Pulls every token into a tree, which goes at the end; its elements.
size_t buildTree(Producer& producer, const TokenTextStore& store, const MarkupTags& scheme) {
    MarkupTreeBuilder tree(scheme);
    while (true) {
        const Token token = producer.Produce();
        if (KindOf(token) == Kind::Eof)
            return CountElements(tree.Document());
        std::u16string_view text;
        store.GetText(token, text);
        tree.Add(KindOf(token), text);
    }
}

// Each side once before the clock: the first run grows the heap.
template <typename Ours> void warmUp(Ours& ours) {
    ours();
    parseWithGumbo();
}

// Both trees' elements, counted once outside the clock.
void countElements(benchmark::State& state, size_t ours) {
    const std::string& page = pageUtf8();
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
    state.counters["gumbo_elements"] = double(gumboElements(*output->document));
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    state.counters["elements"] = double(ours);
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

// The scanner and tokenizer reading the page's text in large pieces.
void ScannerTokenizerAndTree(benchmark::State& state) {
    // The page is converted once, before either side's clock runs.
    (void)pageUtf16();
    size_t elements = 0;
    auto ours = [&] {
        TokenIdSource ids;
        TokenTextStore store;
        SGMLMarkupTags scheme;
        LoadBuiltinScheme(scheme, &store);
        TextPiecesProducer source(&ids, &store, pageUtf16(), {8192});
        SGMLTokenizer tokenizer(&source, &scheme, &ids, &store);
        elements = buildTree(tokenizer, store, scheme);
    };
    warmUp(ours);
    RunPaired(state, "gumbo", ours, parseWithGumbo);
    state.SetBytesProcessed(int64_t(state.iterations() * pageUtf8().size()));
    countElements(state, elements);
}

// From the same bytes gumbo parses.
void PageSourceTokenizerAndTree(benchmark::State& state) {
    size_t elements = 0;
    auto ours = [&] {
        PageTokens chain(pageUtf8());
        elements = buildTree(chain.tokenizer, chain.store, chain.scheme);
    };
    warmUp(ours);
    RunPaired(state, "gumbo", ours, parseWithGumbo);
    state.SetBytesProcessed(int64_t(state.iterations() * pageUtf8().size()));
    countElements(state, elements);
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

// Several iterations a repetition whatever the load: a minimum time ends
// after one when that one is slow.
BENCHMARK(ScannerTokenizerAndTree)->PAIRED_BENCHMARK_OPTIONS->Iterations(5);
BENCHMARK(PageSourceTokenizerAndTree)->PAIRED_BENCHMARK_OPTIONS->Iterations(5);
BENCHMARK(UntranslatedChain)
    ->UseRealTime()
    ->ComputeStatistics("min", MinimumOf)
    ->Unit(benchmark::kMillisecond);
