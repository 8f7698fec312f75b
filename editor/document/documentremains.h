#pragma once
// What a database emptied at once leaves (SentenceDatabase::
// HandOverEverything): its sentences, what its stores gave up (texts, marker
// tree nodes, retired partitions), and the blocks that the sentences and
// their word markers lie in. Freed a slice at a time: the sentences' and
// partitions' own holdings first, then the memory they lie in.

#include "editor/document/sentencedatabase.h"
#include "framework/deferredfreeing.h"
#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/slotpool.h"

#include <cstddef>
#include <vector>

class DocumentRemains final : public DeferredFreeing::Part {
public:
    DocumentRemains(std::vector<SentenceDatabase::SentencePtr> sentences,
                    std::vector<ChunkedArrayTextStore::Abandoned> stores, SlotPool::Blocks blocks);
    ~DocumentRemains() override;
    DocumentRemains(const DocumentRemains&) = delete;
    DocumentRemains& operator=(const DocumentRemains&) = delete;

    bool FreeSome(DeferredFreeing::Clock::time_point until) override;

private:
    std::vector<SentenceDatabase::SentencePtr> fSentences;
    size_t fSentencesDone = 0;
    std::vector<ChunkedArrayTextStore::Abandoned> fStores;
    SlotPool::Blocks fBlocks;
    // One piece of what is left; false when nothing is.
    bool FreeOne();
};
