#include "editor/document/sentencepool.h"

#include "editor/document/sentenceinfo.h"

#include <new>

static_assert(alignof(SentenceInfo) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
static_assert(sizeof(SentenceInfo) >= sizeof(void*));

SentencePool::~SentencePool() = default;

void* SentencePool::Place() {
    if (fFree != nullptr) {
        FreePlace* place = fFree;
        fFree = place->next;
        return place;
    }
    if (fUnused == 0) {
        // Left uninitialised: each place is written when it is used.
        fBlocks.emplace_back(new std::byte[kBlockSentences * sizeof(SentenceInfo)]);
        fUnused = kBlockSentences;
    }
    return fBlocks.back().get() + (kBlockSentences - fUnused--) * sizeof(SentenceInfo);
}

SentenceInfo* SentencePool::New(SentenceDatabase& owner) {
    return new (Place()) SentenceInfo(owner);
}

void SentencePool::Delete(SentenceInfo* sentence) {
    if (sentence == nullptr)
        return;
    sentence->~SentenceInfo();
    fFree = new (static_cast<void*>(sentence)) FreePlace{fFree};
}
