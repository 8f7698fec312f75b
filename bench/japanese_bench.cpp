// Detection plus conversion of a few MB of EUC-JP and ISO-2022-JP text into
// UTF-16, beside iconv doing the conversion alone, timed in turns.

#include "bench/pairedbenchmark.h"
#include "framework/japanesedecoding.h"
#include "platform/testing/iconvconverter.h"
#include "platform/testing/japanesesample.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr size_t kTextBytes = 4 << 20;

// iconv's ISO-2022-JP has only JIS X 0208, so both encodings carry that text.
const std::string& encodedText(const char* encoding) {
    static const std::string utf8 = RepeatedText(kJisSampleText, kTextBytes);
    static const std::string euc = IconvFromUtf8("EUC-JP-MS", utf8);
    static const std::string jis = IconvFromUtf8("ISO-2022-JP", utf8);
    return std::string(encoding) == "EUC-JP-MS" ? euc : jis;
}

void DetectAndConvert(benchmark::State& state, const char* encoding) {
    const std::string& bytes = encodedText(encoding);
    IconvConverter iconv("UTF-16LE", encoding);
    RunPaired(
        state, "iconv_convert_only",
        [&] {
            const UINT codePage = DetectCodePage(bytes.data(), bytes.size(), "Japanese");
            benchmark::DoNotOptimize(DecodeToWide(bytes.data(), bytes.size(), codePage));
        },
        [&] { benchmark::DoNotOptimize(iconv.convert(bytes)); });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

BENCHMARK_CAPTURE(DetectAndConvert, EucJp, "EUC-JP-MS")->PAIRED_BENCHMARK_OPTIONS;
BENCHMARK_CAPTURE(DetectAndConvert, Iso2022Jp, "ISO-2022-JP")->PAIRED_BENCHMARK_OPTIONS;

} // namespace
