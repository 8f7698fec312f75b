// How the sentence database joins all its sentences into the last one when
// the texts are emptied next.

#include "editor/document/sentencedatabase.h"

#include "editor/document/sentencedatabasewatcher.h"

// Leaves the separators of the joined sentences in the texts, so the caller has to empty both
// texts next. Only the last sentence survives, with its own flags and words.
void SentenceDatabase::DropAllSentenceBoundaries() {
    const int32_t count = GetSentenceCount();
    if (count < 2) {
        return;
    }
    const int32_t joined = count - 1;
    CommitUndo();
    Tell(&SentenceDatabaseWatcher::AboutToRemoveSentenceBoundaries, 0, joined);
    {
        // Tracking is back on before the end check is set and the watchers hear of the removal.
        ScopedFlag trackingOff(fTracking, false);
        SentenceInfo& last = *fSentences.back();
        // The markers of the sentences that go leave each store at once,
        // not a sentence at a time.
        size_t leaving = 0;
        // Counted first, so that the removal lists grow once and not repeatedly while the markers
        // are scheduled.
        for (int32_t i = 0; i < joined; ++i) {
            leaving += fSentences[size_t(i)]->CountMarkers();
        }
        fSrcRemovals.reserve(fSrcRemovals.size() + leaving);
        fTrgRemovals.reserve(fTrgRemovals.size() + leaving);
        for (int32_t i = 0; i < joined; ++i) {
            fSentences[size_t(i)]->ScheduleMarkersRemoval();
        }
        RemoveScheduledMarkers();
        for (bool source : {true, false}) {
            ChunkedArrayTextStore& store = GetTextStore(source);
            std::vector<Marker*> markers;
            markers.reserve(size_t(joined));
            for (int32_t i = 0; i < joined; ++i) {
                markers.push_back(&fSentences[size_t(i)]->GetMarker(source));
            }
            // Read before the first sentence's marker leaves the store. With "A.|B.|C" the last
            // range grows from 6 to 8 into 0 to 8.
            const size_t start = GetSentence(0).GetStart(source);
            store.RemoveMarkers(markers.data(), markers.size());
            SentenceInfo::SentenceMarker& marker = last.GetMarker(source);
            store.SetMarkerRange(&marker, start, marker.GetEnd());
        }
        // The tally goes by index, so the sentences are taken out of it before the erase shifts
        // the last one to 0.
        for (int32_t i = joined; i-- > 0;) {
            SentenceInfo& sentence = *fSentences[size_t(i)];
            fTally.Remove(sentence.GetFlags(), i);
            sentence.fCounted = false;
        }
        fSentences.erase(fSentences.begin(), fSentences.begin() + joined);
        // `last` stays valid through the erase because the vector holds pointers; only its
        // position has changed.
        last.fIndexHint = 0;
    }
    GetSentence(0).SetNeedsEndCheck(true);
    Tell(&SentenceDatabaseWatcher::SentenceBoundariesRemoved, 0, joined);
}
