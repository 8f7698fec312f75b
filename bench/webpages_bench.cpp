// Pages through the translated forms: pages a second and bytes a second of
// a page's HTML with the stand-in engine translating it, and the pipeline's
// own cost without the engine (an engine that writes back what it reads),
// for the translated-only and both-languages forms and the untranslated
// chain. The page is English HTML shaped like real pages; every chain
// writes UTF-8 to a socket that another thread drains.

#include "webproxy/markup/charsetstate.h"
#include "webproxy/markup/htmlinserterchain.h"
#include "webproxy/markup/markupschemeloader.h"
#include "webproxy/markup/memorybytesource.h"
#include "webproxy/markup/pagecorpus.h"
#include "webproxy/markup/pageheap.h"
#include "webproxy/markup/pagetesting.h"
#include "webproxy/markup/socketterminalconsumer.h"
#include "webproxy/markup/standinpages.h"
#include "webproxy/markup/unicodesimpleurlfetcherproducer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>

namespace {

// The heap kept as the web translator program keeps it.
[[maybe_unused]] const bool heapKept = (KeepHeapRoomForPages(), true);

const std::string& page(size_t bytes) {
    static std::map<size_t, std::string> pages;
    std::string& made = pages[bytes];
    // Some seeds give a page of frames, which holds little text.
    for (unsigned seed = 11; made.size() < bytes; ++seed)
        made = MakePageText(seed, bytes, "latin");
    return made;
}

HTTPMessage htmlResponse() {
    HTTPMessage response;
    response.firstLine = "HTTP/1.0 200 OK";
    response.SetHeader("content-type", "text/html; charset=utf-8");
    return response;
}

// The browser's end of one socket kept for the whole run, which drops what
// arrives: the figures then hold what the pipeline costs, not a new socket
// and thread per page or keeping every page's bytes.
SOCKET browserSocket() {
    static BrowserSocket browser(BrowserSocket::Arrivals::Drop);
    return browser.Client();
}

StandInPageEngine& standIn() {
    static StandInPageEngine engine;
    return engine;
}

// A translated page as the handler runs it, the engine on its own thread.
template <class Sink> void translatePage(const std::string& bytes) {
    MemoryByteSource body(bytes);
    if (!TranslatePageToSocket<Sink>(standIn(), &body, htmlResponse(), browserSocket()))
        std::abort();
}

// The same pipeline with an engine that writes back each piece it reads.
template <class Sink> void echoPage(const std::string& bytes) {
    MemoryByteSource body(bytes);
    if (!EchoPageToSocket<Sink>(standIn().engine.get(), &body, htmlResponse(), browserSocket()))
        std::abort();
}

// A page of the size pages have, and a megabyte, for each form, so that
// the engine's share shows at the same size. The rates are of real time;
// the CPU column counts every thread (the filter thread's, the engine's and
// the browser's reading), which a busy machine disturbs less.
void pageSizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(100'000)
        ->Arg(1'000'000)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
}

void report(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["pages/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TranslatedPage(benchmark::State& state) {
    const std::string& bytes = page(size_t(state.range(0)));
    for (auto _ : state)
        translatePage<ProxyTranslationSink>(bytes);
    report(state, bytes.size());
}

void BM_BothLanguagesPage(benchmark::State& state) {
    const std::string& bytes = page(size_t(state.range(0)));
    for (auto _ : state)
        translatePage<ProxyTransSinkShowBoth>(bytes);
    report(state, bytes.size());
}

void BM_TranslatedPipelineWithoutEngine(benchmark::State& state) {
    const std::string& bytes = page(size_t(state.range(0)));
    for (auto _ : state)
        echoPage<ProxyTranslationSink>(bytes);
    report(state, bytes.size());
}

void BM_BothLanguagesPipelineWithoutEngine(benchmark::State& state) {
    const std::string& bytes = page(size_t(state.range(0)));
    for (auto _ : state)
        echoPage<ProxyTransSinkShowBoth>(bytes);
    report(state, bytes.size());
}

// The untranslated page with the proxy's BASE, header and frames.
void BM_UntranslatedPageChain(benchmark::State& state) {
    const std::string& bytes = page(size_t(state.range(0)));
    for (auto _ : state) {
        MemoryByteSource body(bytes);
        CharsetState reader(&body);
        TokenIdSource ids;
        TokenTextStore store;
        UNICODESimpleURLFetcherProducer source(&ids, &store, &reader, -1);
        SGMLMarkupTags scheme;
        MarkupSchemeLoader().Load(scheme, "builtin://HTMLMarkup", &store, nullptr);
        HTMLInserterChain chain(&source, &scheme, &ids, &store, u"utf-8");
        chain.StartOfBody().SetPageURL(u"http://bench.test/page.html");
        SocketTerminalConsumer consumer(browserSocket(), &chain, &store);
        consumer.SetCodePage(65001);
        while (consumer.Pump()) {
        }
    }
    report(state, bytes.size());
}

} // namespace

BENCHMARK(BM_TranslatedPage)->Apply(pageSizes);
BENCHMARK(BM_BothLanguagesPage)->Apply(pageSizes);
BENCHMARK(BM_TranslatedPipelineWithoutEngine)->Apply(pageSizes);
BENCHMARK(BM_BothLanguagesPipelineWithoutEngine)->Apply(pageSizes);
BENCHMARK(BM_UntranslatedPageChain)->Apply(pageSizes);
