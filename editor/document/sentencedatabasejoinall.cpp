// How the sentence database joins all its sentences into the last one.

#include "editor/document/sentencedatabase.h"

#include "editor/document/sentencedatabasewatcher.h"
#include "platform/led/replaceateach.h"

void SentenceDatabase::RemoveAllSentenceBoundaries() {
    const int32_t count = GetSentenceCount();
    if (count < 2) {
        return;
    }
    const int32_t joined = count - 1;
    CommitUndo();
    Tell(&SentenceDatabaseWatcher::AboutToRemoveSentenceBoundaries, 0, joined);
    {
        ScopedFlag trackingOff(fTracking, false);
        SentenceInfo& last = *fSentences.back();
        for (bool source : {true, false}) {
            ChunkedArrayTextStore& store = GetTextStore(source);
            // The markers go first, so that taking out the separators tells
            // only the last sentence.
            std::vector<Marker*> markers;
            std::vector<RangeReplacement> separators;
            markers.reserve(size_t(joined));
            separators.reserve(size_t(joined));
            for (int32_t i = 0; i < joined; ++i) {
                SentenceInfo::SentenceMarker& marker = fSentences[size_t(i)]->GetMarker(source);
                size_t start = 0;
                size_t end = 0;
                marker.GetRange(&start, &end);
                if (end <= store.GetLength() && end > start && store.GetCharAt(end - 1) == u'\0') {
                    separators.push_back({end - 1, end, {}});
                }
                markers.push_back(&marker);
            }
            const size_t start = GetSentence(0).GetStart(source);
            store.RemoveMarkers(markers.data(), markers.size());
            SentenceInfo::SentenceMarker& marker = last.GetMarker(source);
            store.SetMarkerRange(&marker, start, marker.GetEnd());
            ReplaceAtEach(store, separators);
        }
        for (int32_t i = joined; i-- > 0;) {
            SentenceInfo& sentence = *fSentences[size_t(i)];
            fTally.Remove(sentence.GetFlags(), i);
            sentence.fCounted = false;
        }
        fSentences.erase(fSentences.begin(), fSentences.begin() + joined);
        last.fIndexHint = 0;
    }
    GetSentence(0).SetNeedsEndCheck(true);
    Tell(&SentenceDatabaseWatcher::SentenceBoundariesRemoved, 0, joined);
}
