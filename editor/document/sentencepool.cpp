#include "editor/document/sentencepool.h"

#include "editor/document/sentenceinfo.h"

#include <new>

static_assert(alignof(SentenceInfo) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

SentencePool::SentencePool() : fPlaces(sizeof(SentenceInfo)) {}

SentencePool::~SentencePool() = default;

SentenceInfo* SentencePool::New(SentenceDatabase& owner, uint8_t flags, uint8_t flags2) {
    return new (fPlaces.Take()) SentenceInfo(owner, flags, flags2);
}

void SentencePool::Delete(SentenceInfo* sentence) {
    if (sentence == nullptr)
        return;
    sentence->~SentenceInfo();
    fPlaces.Give(sentence);
}
