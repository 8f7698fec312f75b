#include "editor/document/sentencepool.h"

#include "editor/document/sentenceinfo.h"

#include <new>

static_assert(alignof(SentenceInfo) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

// A long document's sentences lie side by side, padded only to their own
// alignment.
SentencePool::SentencePool() : fPlaces(sizeof(SentenceInfo), alignof(SentenceInfo)) {}

SentencePool::~SentencePool() = default;

void SentencePool::Delete(SentenceInfo* sentence) {
    if (sentence == nullptr)
        return;
    sentence->~SentenceInfo();
    fPlaces.Give(sentence);
}
