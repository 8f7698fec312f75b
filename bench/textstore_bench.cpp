// Single-character edits at random places of a 10 MB text that holds many
// sentence markers, beside QTextDocument keeping as many cursors through the
// same edits: the store's time per edit should hardly grow with the markers,
// QTextDocument's grows with its cursors.

#include "bench/pairedbenchmark.h"
#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/marker.h"
#include "platform/led/markerowner.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kTextLength = 10'000'000;

// Lines of words, so that QTextDocument gets blocks of a usual size.
const std::u16string& SampleText() {
    static const std::u16string text = [] {
        std::u16string t(kTextLength, u'x');
        for (size_t i = 0; i < kTextLength; i += 7) {
            t[i] = i % 97 < 7 ? u'\n' : u' ';
        }
        return t;
    }();
    return text;
}

// The same places for both sides.
class Places {
public:
    size_t Next(size_t below) {
        fState = fState * 6364136223846793005ULL + 1442695040888963407ULL;
        return size_t(fState >> 33) % below;
    }

private:
    uint64_t fState = 12345;
};

class BenchOwner : public MarkerOwner {
public:
    ChunkedArrayTextStore* PeekAtTextStore() const override { return nullptr; }
};

struct StoreDocument {
    StoreDocument() { store.AddMarkerOwner(&owner); }
    explicit StoreDocument(size_t markerCount) : StoreDocument() {
        store.Replace(0, 0, SampleText());
        // Back-to-back sentence markers, the last reaching one past the end.
        size_t step = kTextLength / markerCount;
        markers.reserve(markerCount);
        for (size_t i = 0; i < markerCount; ++i) {
            size_t start = i * step;
            size_t end = i + 1 == markerCount ? kTextLength + 1 : start + step;
            markers.push_back(std::make_unique<Marker>());
            store.AddMarker(markers.back().get(), start, end - start, &owner);
        }
    }
    ~StoreDocument() {
        for (auto& marker : markers) {
            store.RemoveMarker(marker.get());
        }
    }
    ChunkedArrayTextStore store;
    BenchOwner owner;
    std::vector<std::unique_ptr<Marker>> markers;
};

struct QtDocument {
    explicit QtDocument(size_t cursorCount) {
        document.setPlainText(QString::fromStdU16String(SampleText()));
        const int length = document.characterCount() - 1;
        const int step = length / int(cursorCount);
        cursors.reserve(cursorCount);
        for (size_t i = 0; i < cursorCount; ++i) {
            cursors.emplace_back(&document);
            cursors.back().setPosition(int(i) * step);
        }
    }
    QTextDocument document;
    std::vector<QTextCursor> cursors;
};

// One document of each kind at a time: building one costs seconds.
template <typename Document> Document& Shared(size_t count) {
    static std::unique_ptr<Document> document;
    static size_t made = 0;
    if (!document || made != count) {
        document.reset();
        document = std::make_unique<Document>(count);
        made = count;
    }
    return *document;
}

// Types a character at one random place and deletes one at another: two edits.
void EditStore(StoreDocument& document, Places& places) {
    size_t length = document.store.GetLength();
    size_t at = places.Next(length);
    document.store.Replace(at, at, u"a", 1);
    at = places.Next(length);
    document.store.Replace(at, at + 1, u"", 0);
}

void EditQTextDocument(QtDocument& document, QTextCursor& editor, Places& places) {
    size_t length = size_t(document.document.characterCount() - 1);
    editor.setPosition(int(places.Next(length)));
    editor.insertText(QStringLiteral("a"));
    editor.setPosition(int(places.Next(length)));
    editor.deleteChar();
}

void BM_StoreBesideQTextDocument(benchmark::State& state) {
    const size_t markers = size_t(state.range(0));
    StoreDocument& store = Shared<StoreDocument>(markers);
    QtDocument& qt = Shared<QtDocument>(markers);
    QTextCursor editor(&qt.document);
    Places storePlaces;
    Places qtPlaces;
    // Apart: one QTextDocument edit with 100,000 cursors empties the caches
    // our next edit would find warm.
    RunPairedApart(
        state, "QTextDocument", [&] { EditStore(store, storePlaces); },
        [&] { EditQTextDocument(qt, editor, qtPlaces); });
    state.counters["markers"] = double(markers);
}

// The store alone, up to a million markers (QTextDocument would take
// minutes per run with as many cursors): an edit with 100,000 markers should
// cost at most half as much again as one with 1,000, with a million at most
// twice as much.
void BM_StoreEdit(benchmark::State& state) {
    StoreDocument& document = Shared<StoreDocument>(size_t(state.range(0)));
    Places places;
    for (auto _ : state) {
        EditStore(document, places);
    }
    state.counters["markers"] = double(state.range(0));
}

// This thread's processor time: on a loaded machine a wall-clock stall may
// be a time slice lost to others.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Sentence markers added one by one, as a scan of a document adds them: no
// single addition should stall the user interface, however many came before.
void BM_AddMarkersOneByOne(benchmark::State& state) {
    const size_t count = size_t(state.range(0));
    const std::u16string text(count, u'x');
    double longest = 0;
    double longestCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<StoreDocument>();
        document->store.Replace(0, 0, text);
        document->markers.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            document->markers.push_back(std::make_unique<Marker>());
        }
        state.ResumeTiming();
        for (size_t i = 0; i < count; ++i) {
            auto add = [&] {
                document->store.AddMarker(document->markers[i].get(), i, 1, &document->owner);
            };
            const double cpuBefore = ThreadCpuSeconds();
            longest = std::max(longest, SecondsOf(add));
            longestCpu = std::max(longestCpu, ThreadCpuSeconds() - cpuBefore);
        }
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    state.counters["longest_add_ms"] = 1000 * longest;
    state.counters["longest_add_cpu_ms"] = 1000 * longestCpu;
}

// QTextDocument's edits grow with its cursors: fixed counts keep each run short.
BENCHMARK(BM_StoreBesideQTextDocument)->Arg(1'000)->Iterations(20'000)->PAIRED_BENCHMARK_OPTIONS;
BENCHMARK(BM_StoreBesideQTextDocument)->Arg(10'000)->Iterations(2'000)->PAIRED_BENCHMARK_OPTIONS;
BENCHMARK(BM_StoreBesideQTextDocument)->Arg(100'000)->Iterations(200)->PAIRED_BENCHMARK_OPTIONS;
BENCHMARK(BM_AddMarkersOneByOne)
    ->Arg(1'000'000)
    ->Iterations(3)
    ->ComputeStatistics("min", MinimumOf)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreEdit)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->ComputeStatistics("min", MinimumOf)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
