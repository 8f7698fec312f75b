// The word records of an opened workspace, decoded sentence by sentence as
// they are needed.

#include "editor/document/sentencedatabase.h"

#include <algorithm>

// Runs before the text changes, so from and to still count in the text the markers stand in.
void SentenceDatabase::HelperMarkerOwner::AboutToUpdateText(const UpdateInfo& updateInfo) {
    fDatabase.TakeUpKeptWords(fSource, updateInfo.from, updateInfo.to);
}

void SentenceDatabase::KeepWordRecords(std::shared_ptr<const KeptWordRecords> kept,
                                       std::span<const std::pair<uint32_t, uint32_t>> marks) {
    // fKeptWords holds one set only, so sentences still waiting on the old one are taken up before
    // it is replaced.
    TakeUpAllKeptWords();
    // A set stored with no sentence to count it down would never be released by KeptWordsDropped.
    if (marks.empty())
        return;
    fKeptWords = std::move(kept);
    for (const auto& [index, mark] : marks)
        GetSentence(int32_t(index)).KeepWordRecords(mark);
}

void SentenceDatabase::TakeUpKeptWords(bool source, size_t from, size_t to) {
    if (fKeptSentences == 0)
        return;
    // The sentences the edit touches, and the one it may join at its start.
    const ChunkedArrayTextStore& store = GetTextStore(source);
    std::vector<Marker*> touched;
    // In a long enough store, an edit of 10 to 12 searches 9 to 13. At 0 the start stays put, as
    // the unsigned subtraction would wrap.
    store.CollectAllMarkersInRange(from > 0 ? from - 1 : 0, std::min(to, store.GetLength()) + 1,
                                   touched, &GetMarkerOwner(source));
    std::vector<MarkerPlacement> placements[2];
    for (Marker* marker : touched)
        if (auto* sentence = dynamic_cast<SentenceInfo::SentenceMarker*>(marker))
            sentence->GetSentence().TakeUpKeptWords(placements);
    AddWordMarkers(placements);
}

void SentenceDatabase::TakeUpAllKeptWords() {
    if (fKeptSentences == 0)
        return;
    std::vector<MarkerPlacement> placements[2];
    for (const SentencePtr& sentence : fSentences)
        sentence->TakeUpKeptWords(placements);
    AddWordMarkers(placements);
}

// To be called once for each counted sentence; the last one releases the set.
void SentenceDatabase::KeptWordsDropped() {
    if (--fKeptSentences == 0)
        fKeptWords.reset();
}
