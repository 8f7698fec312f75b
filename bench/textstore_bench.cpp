// Single-character edits in the middle of a 10 MB text that holds many
// sentence markers: the time per edit should hardly grow with the markers.

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/marker.h"
#include "platform/led/markerowner.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kTextLength = 10'000'000;

class BenchOwner : public MarkerOwner {
public:
    ChunkedArrayTextStore* PeekAtTextStore() const override { return nullptr; }
};

struct Document {
    explicit Document(size_t markerCount) {
        store.AddMarkerOwner(&owner);
        std::u16string text(kTextLength, u'x');
        for (size_t i = 0; i < kTextLength; i += 97) {
            text[i] = u' ';
        }
        store.Replace(0, 0, text);
        // Back-to-back sentence markers, the last reaching one past the end.
        size_t step = kTextLength / markerCount;
        for (size_t i = 0; i < markerCount; ++i) {
            size_t start = i * step;
            size_t end = i + 1 == markerCount ? kTextLength + 1 : start + step;
            markers.push_back(std::make_unique<Marker>());
            store.AddMarker(markers.back().get(), start, end - start, &owner);
        }
    }
    ~Document() {
        for (auto& marker : markers) {
            store.RemoveMarker(marker.get());
        }
    }
    ChunkedArrayTextStore store;
    BenchOwner owner;
    std::vector<std::unique_ptr<Marker>> markers;
};

void BM_InsertDeleteInTheMiddle(benchmark::State& state) {
    Document document(static_cast<size_t>(state.range(0)));
    const size_t middle = kTextLength / 2 + 13;
    for (auto _ : state) {
        document.store.Replace(middle, middle, u"a", 1);
        document.store.Replace(middle, middle + 1, u"", 0);
    }
    state.counters["markers"] = static_cast<double>(state.range(0));
    state.counters["per_edit"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 2,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_InsertDeleteInTheMiddle)->Arg(1'000)->Arg(10'000)->Arg(100'000);

} // namespace
