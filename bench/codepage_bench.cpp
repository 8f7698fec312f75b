// UTF-16 to and from code page 932 over a few MB of mixed Japanese text: our
// conversion layer beside a plain iconv loop doing the same work, timed in
// turns.

#include "bench/pairedbenchmark.h"
#include "framework/textconversions.h"
#include "platform/testing/iconvconverter.h"
#include "platform/testing/japanesesample.h"
#include "platform/win/codepage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr size_t kTextBytes = 4 << 20;

const std::string& shiftJisText() {
    static const std::string text = IconvFromUtf8(
        "CP932", RepeatedText(std::string(kJisSampleText) + kWindowsSampleText, kTextBytes));
    return text;
}

const std::u16string& wideText() {
    static const std::u16string text = IconvToUtf16("CP932", shiftJisText());
    return text;
}

// Where a piece of about `size` units that starts at `at` ends without
// splitting a character.
size_t pieceEnd(const std::u16string& text, size_t at, size_t size) {
    return std::min(text.size(), at + size);
}

size_t pieceEnd(const std::string& text, size_t at, size_t size) {
    size_t end = at;
    while (end < text.size() && end - at < size)
        end += IsDBCSLeadByteEx(932, BYTE(text[end])) ? 2 : 1;
    return std::min(end, text.size());
}

// The whole text at once (range 0), or pieces of about that many units, as
// lines and sentences are converted.
template <typename Text> std::vector<Text> piecesOf(const Text& text, size_t size) {
    std::vector<Text> pieces;
    for (size_t at = 0; at < text.size();) {
        const size_t end = size ? pieceEnd(text, at, size) : text.size();
        pieces.push_back(text.substr(at, end - at));
        at = end;
    }
    return pieces;
}

// Both sides convert the same pieces.
template <typename Text, typename Ours, typename Theirs>
void convertInPieces(benchmark::State& state, const Text& text, Ours ours, Theirs theirs) {
    const std::vector<Text> pieces = piecesOf(text, size_t(state.range(0)));
    RunPaired(
        state, "iconv",
        [&] {
            for (const Text& piece : pieces)
                benchmark::DoNotOptimize(ours(piece));
        },
        [&] {
            for (const Text& piece : pieces)
                benchmark::DoNotOptimize(theirs(piece));
        });
    state.SetBytesProcessed(int64_t(state.iterations()) *
                            int64_t(text.size() * sizeof(typename Text::value_type)));
}

void WideTo932(benchmark::State& state) {
    IconvConverter iconv("CP932", "UTF-16LE");
    convertInPieces(
        state, wideText(),
        [](const std::u16string& t) { return WideToMultiByteInCodePage(t, 932); },
        [&](const std::u16string& t) { return iconv.convert(t.data(), t.size() * 2); });
}

void From932ToWide(benchmark::State& state) {
    IconvConverter iconv("UTF-16LE", "CP932");
    convertInPieces(
        state, shiftJisText(),
        [](const std::string& t) { return MultiByteToWideInCodePage(t, 932); },
        [&](const std::string& t) { return iconv.convert(t); });
}

// Whole text, pieces below 10,000 characters, pieces above.
BENCHMARK(WideTo932)->Arg(0)->Arg(4000)->Arg(20000)->PAIRED_BENCHMARK_OPTIONS;
BENCHMARK(From932ToWide)->Arg(0)->Arg(4000)->Arg(20000)->PAIRED_BENCHMARK_OPTIONS;

} // namespace
