// How the sentence database empties itself at once when nothing but itself
// sees its stores: what would be taken apart piece by piece is handed over.

#include "editor/document/sentencedatabase.h"

#include "editor/document/documentremains.h"
#include "editor/document/sentencedatabasewatcher.h"

#include <algorithm>
#include <iterator>
#include <utility>

bool SentenceDatabase::SeenOnlyByItself() const {
    for (bool source : {true, false}) {
        const std::vector<MarkerOwner*>& owners =
            (source ? fSrcStore : fTrgStore).GetMarkerOwners();
        const MarkerOwner* const own[] = {source ? &fSrcOwner : &fTrgOwner,
                                          source ? &fSrcStyles : &fTrgStyles,
                                          (source ? fSrcUndo : fTrgUndo).GetFollower()};
        if (owners.size() != std::size(own) ||
            !std::is_permutation(owners.begin(), owners.end(), std::begin(own))) {
            return false;
        }
    }
    return true;
}

std::unique_ptr<DocumentRemains> SentenceDatabase::HandOverEverything() {
    if (!SeenOnlyByItself()) {
        return nullptr;
    }
    RemoveScheduledMarkers();
    CommitUndo();
    const int32_t joined = GetSentenceCount() - 1;
    if (joined > 0) {
        Tell(&SentenceDatabaseWatcher::AboutToRemoveSentenceBoundaries, 0, joined);
    }
    // The sentence left is the last one, as when the boundaries go one by one.
    const SentenceInfo& last = *fSentences.back();
    const uint8_t flags = last.GetFlags() | SentenceInfo::kNeedsEndCheck;
    const uint8_t flags2 = last.GetFlags2();
    const bool emptied[2] = {fTrgStore.GetLength() > 0, fSrcStore.GetLength() > 0};

    std::vector<SentencePtr> sentences;
    sentences.swap(fSentences);
    std::vector<ChunkedArrayTextStore::Abandoned> stores;
    for (bool source : {true, false}) {
        stores.push_back(GetTextStore(source).AbandonAll());
        GetStyleDatabase(source).ForgetRuns();
    }
    SlotPool::Blocks blocks = fWordMarkerPlaces.TakeBlocks();
    fWordEdits.clear();
    // The sentences handed over forget their kept blocks.
    fKeptWords.reset();
    fKeptSentences = 0;
    for (auto& block : fPool.TakeBlocks()) {
        blocks.push_back(std::move(block));
    }
    fTally = SentenceFlagTally();
    fFoundHint[0] = fFoundHint[1] = 0;
    fDirtyFirst = fDirtyLast = -1;
    for (bool source : {true, false}) {
        GetMarkerOwner(source).GetEditedSpan().Clear();
    }
    InsertSentence(0, NewSentence(flags, flags2));
    PlaceSentenceMarkers(*fSentences.back(), 0, 1, 0, 1);
    if (joined > 0) {
        Tell(&SentenceDatabaseWatcher::SentenceBoundariesRemoved, 0, joined);
    }
    // The emptying of each text, booked as the edit would book it.
    for (bool source : {true, false}) {
        if (emptied[source]) {
            Tell(&SentenceDatabaseWatcher::AboutToEditSentence, 0);
            BookEdit(0, source);
            Tell(&SentenceDatabaseWatcher::SentenceEdited, 0);
        }
    }
    return std::make_unique<DocumentRemains>(std::move(sentences), std::move(stores),
                                             std::move(blocks));
}
