/*
 * Frees what an emptied database left behind, in slices bounded by a deadline. FreeSome calls
 * FreeOne in batches, and FreeOne finds its place again from the members themselves: the count of
 * sentences done and the vectors that shrink. The blocks go last, because sentences given up
 * earlier still lie in them.
 */
#include "editor/document/documentremains.h"

#include "editor/document/sentenceinfo.h"
#include "platform/led/livemarkercount.h"
#include "platform/led/partition.h"

#include <cstdint>
#include <utility>

namespace {

// Pieces freed between looks at the clock: a few microseconds' worth.
constexpr size_t kBetweenLooks = 64;

} // namespace

DocumentRemains::DocumentRemains(std::vector<SentenceDatabase::SentencePtr> sentences,
                                 std::vector<ChunkedArrayTextStore::Abandoned> stores,
                                 SlotPool::Blocks blocks)
    : fSentences(std::move(sentences)), fStores(std::move(stores)), fBlocks(std::move(blocks)) {}

// Left over when the program ends: freed all the same.
DocumentRemains::~DocumentRemains() {
    // Has to come before the members are destroyed: that runs in reverse order, so the blocks
    // would go ahead of any sentences left.
    FreeAll();
}

bool DocumentRemains::FreeSome(DeferredFreeing::Clock::time_point until) {
    bool more = true;
    do {
        // The deadline is checked only after a batch, so even one already past lets up to 64
        // pieces go.
        for (size_t piece = 0; piece < kBetweenLooks && more; ++piece) {
            more = FreeOne();
        }
    } while (more && DeferredFreeing::Clock::now() < until);
    return !more;
}

bool DocumentRemains::FreeOne() {
    if (fSentencesDone < fSentences.size()) {
        // Their markers go without their destructors: counted out here.
        const size_t markers = fSentences[fSentencesDone++].release()->Abandon();
        LiveMarkerCount::Add(-int64_t(markers));
        return true;
    }
    if (fSentences.capacity() > 0) {
        std::vector<SentenceDatabase::SentencePtr>().swap(fSentences);
    }
    for (ChunkedArrayTextStore::Abandoned& store : fStores) {
        if (!store.partitions.empty()) {
            // A partition stays at the back until it reports that it is finished, so the next
            // piece resumes on it.
            if (store.partitions.back()->DeleteAbandonedElements(kBetweenLooks))
                store.partitions.pop_back();
            return true;
        }
        if (!store.text.empty()) {
            store.text.pop_back();
            return true;
        }
        if (!store.markerNodes.empty()) {
            store.markerNodes.pop_back();
            return true;
        }
    }
    if (!fBlocks.empty()) {
        fBlocks.pop_back();
        return true;
    }
    return false;
}
