// The HTML scanner and tokenizer over a few MB of pages shaped like real
// ones, beside gumbo parsing the same bytes in the same run. Both report
// the page's UTF-8 bytes per second.

#include "webproxy/markup/pagecorpus.h"
#include "webproxy/markup/schemetesting.h"
#include "webproxy/markup/sgmltokenizer.h"
#include "webproxy/markup/tokenstreamtesting.h"

#include "platform/testing/iconvconverter.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>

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

} // namespace

BENCHMARK(BM_Gumbo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScannerAndTokenizer)->Arg(1)->Arg(8192)->Unit(benchmark::kMillisecond)->UseRealTime();
