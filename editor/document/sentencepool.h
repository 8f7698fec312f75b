#pragma once
// Sentences made in blocks: opening a long document makes every sentence at
// once, and an allocation each costs about as much as reading the texts.
// Each sentence is still deleted on its own (the user joins sentences one by
// one), and its place goes to the next sentence made. The blocks are freed
// with the pool, which must outlive every sentence made from it.

#include "editor/document/sentenceinfo.h"
#include "platform/led/livemarkercount.h"
#include "platform/led/slotpool.h"

#include <cstdint>
#include <new>

class SentenceDatabase;

class SentencePool {
public:
    SentencePool();
    ~SentencePool();
    SentencePool(const SentencePool&) = delete;
    SentencePool& operator=(const SentencePool&) = delete;

    // As the sentence's constructor takes them. Inline: a long document's
    // sentences are all made as it opens.
    SentenceInfo* New(SentenceDatabase& owner, uint8_t flags, uint8_t flags2) {
        return new (fPlaces.Take()) SentenceInfo(owner, flags, flags2);
    }
    // Places for `count` sentences side by side in one allocation, the i-th
    // at i * PlaceSize() from the first, their markers counted as alive at
    // once: a long document makes all its sentences as it opens. Each place
    // must be made with NewInRun; the sentences are deleted one by one.
    void* TakeRun(size_t count) {
        LiveMarkerCount::Add(int64_t(2 * count));
        return fPlaces.TakeRun(count);
    }
    size_t PlaceSize() const { return fPlaces.SlotSize(); }
    static SentenceInfo* NewInRun(void* place, SentenceDatabase& owner, uint8_t flags,
                                  uint8_t flags2) {
        return new (place) SentenceInfo(owner, flags, flags2, Marker::CountedByMaker{});
    }
    void Delete(SentenceInfo* sentence);
    // Every sentence's place at once (see SlotPool::TakeBlocks).
    SlotPool::Blocks TakeBlocks() { return fPlaces.TakeBlocks(); }

private:
    SlotPool fPlaces;
};
