/*
 * Keeps style runs as markers in the text store, which moves them with the text, while the
 * database owns the objects. Laying a style over a range merges it into the runs found there and
 * adds new runs in the gaps between them. Runs are found again by asking the store for this
 * owner's markers, so the list of runs itself needs no order.
 */
#include "platform/led/styledatabase.h"

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/stylemarker.h"

#include <algorithm>

namespace {

class StyleRun : public TrivialFontSpecStyleMarker {
public:
    using TrivialFontSpecStyleMarker::TrivialFontSpecStyleMarker;
    int GetPriority() const override { return kDatabasePriority; }
};

} // namespace

StyleDatabase::StyleDatabase(ChunkedArrayTextStore& store) : fStore(store) {
    store.AddMarkerOwner(this);
}

StyleDatabase::~StyleDatabase() {
    // Each run leaves the store as it is destroyed, so this comes while the database is still
    // registered as their owner.
    fRuns.clear();
    fStore.RemoveMarkerOwner(this);
}

void StyleDatabase::ForgetRuns() {
    for (auto& run : fRuns) {
        run->Abandon();
    }
    fRuns.clear();
}

TrivialFontSpecStyleMarker* StyleDatabase::AddRun(size_t from, size_t to,
                                                  const IncrementalTextFont& style) {
    fRuns.push_back(std::make_unique<StyleRun>(style));
    fStore.AddMarker(fRuns.back().get(), from, to - from, this);
    // Stays valid as the list grows, since the list holds pointers and not the runs themselves.
    return fRuns.back().get();
}

// The run keeps the left part and a new one takes the rest in the same style: [2, 10) split at 4
// becomes [2, 4) and [4, 10). A place on an edge or outside changes nothing, so no empty run
// arises.
void StyleDatabase::SplitRunAt(TrivialFontSpecStyleMarker* run, size_t at) {
    size_t start = 0;
    size_t end = 0;
    run->GetRange(&start, &end);
    if (at <= start || at >= end) {
        return;
    }
    fStore.SetMarkerRange(run, start, at);
    AddRun(at, end, run->GetStyle());
}

void StyleDatabase::SetStyleInfo(size_t from, size_t to, const IncrementalTextFont& style) {
    const size_t length = fStore.GetLength();
    to = std::min(to, length);
    from = std::min(from, to);
    // In a text of 5 units a range up to 5 gets the end 6, which also gives an empty text a run to
    // hold its style.
    const size_t reach = to == length ? length + 1 : to;
    if (reach == from) {
        return;
    }
    auto runsIn = [&](size_t a, size_t b) {
        std::vector<Marker*> found;
        fStore.CollectAllMarkersInRange(a, b, found, this);
        std::vector<TrivialFontSpecStyleMarker*> runs;
        for (Marker* m : found) {
            // The cast holds because AddRun is where this owner's markers are made.
            runs.push_back(static_cast<TrivialFontSpecStyleMarker*>(m));
        }
        std::sort(runs.begin(), runs.end(),
                  [](auto* x, auto* y) { return x->GetStart() < y->GetStart(); });
        return runs;
    };
    for (TrivialFontSpecStyleMarker* run : runsIn(from, reach)) {
        SplitRunAt(run, from);
        SplitRunAt(run, reach);
    }
    // The runs now lie inside [from, reach): lay the style over them, and
    // fill the gaps between them with runs of the style alone.
    size_t covered = from;
    for (TrivialFontSpecStyleMarker* run : runsIn(from, reach)) {
        size_t start = run->GetStart();
        // With a run over [3, 5) and a style laid over [0, 10) of a longer text, this adds [0, 3),
        // and the step after the loop adds [5, 10).
        if (start > covered) {
            AddRun(covered, start, style);
        }
        IncrementalTextFont merged = run->GetStyle();
        merged.MergeIn(style);
        run->SetStyle(merged);
        covered = std::max(covered, run->GetEnd());
    }
    if (covered < reach) {
        AddRun(covered, reach, style);
    }
}

IncrementalTextFont StyleDatabase::GetStyleInfo(size_t position) const {
    std::vector<Marker*> found;
    fStore.CollectAllMarkersInRange(position, position, found, this);
    return found.empty() ? IncrementalTextFont{}
                         : static_cast<TrivialFontSpecStyleMarker*>(found.front())->GetStyle();
}
