// How the sentence database ends its sentences at the separators an undo or
// redo put back into one side.

#include "editor/document/sentencedatabase.h"

#include "editor/document/sentencedatabasewatcher.h"
#include "platform/led/markerintake.h"

#include <algorithm>

void SentenceDatabase::MarkRestored(int32_t index, bool source) {
    if (fRestoredFirst < 0) {
        fRestoredFirst = fRestoredLast = index;
    } else {
        fRestoredFirst = std::min(fRestoredFirst, index);
        fRestoredLast = std::max(fRestoredLast, index);
    }
    fRestoredSource = source;
}

std::vector<size_t> SentenceDatabase::InnerNuls(bool source, int32_t index) const {
    const ChunkedArrayTextStore& store = source ? fSrcStore : fTrgStore;
    size_t start = 0;
    size_t end = 0;
    GetSentence(index).GetMarker(source).GetRange(&start, &end);
    end = std::min(end, store.GetLength());
    if (start >= end)
        return {};
    if (SeparatorInPlace(source, index) && index + 1 < GetSentenceCount())
        --end;
    std::vector<size_t> nuls = NulsFromEnd(source, start, end);
    std::reverse(nuls.begin(), nuls.end());
    return nuls;
}

bool SentenceDatabase::RecutRestoredSentences() {
    if (fRestoredFirst < 0)
        return false;
    const bool source = fRestoredSource;
    // The sentence before may have lost its end to the restored text, and
    // so may those before it that the edit emptied, which heard nothing of
    // the text coming back at their end.
    int32_t index = std::clamp(fRestoredFirst - 1, 0, GetSentenceCount() - 1);
    while (index > 0 && GetSentence(index).GetMarker(source).GetLength() == 0)
        --index;
    int32_t last = fRestoredLast + 1;
    fRestoredFirst = fRestoredLast = -1;
    bool changed = false;
    while (index <= last && index < GetSentenceCount()) {
        const std::vector<size_t> inside = InnerNuls(source, index);
        if (!inside.empty()) {
            SplitAtRestoredSeparators(index, source, inside);
            last += int32_t(inside.size());
            // The last piece keeps the sentence's end, separator or not.
            index += int32_t(inside.size());
            changed = true;
            continue;
        }
        if (index + 1 < GetSentenceCount() && !SeparatorInPlace(source, index)) {
            const int32_t count = GetSentenceCount();
            if (const int32_t ended = TakeRestoredSeparators(index, source); ended > 0) {
                last -= count - GetSentenceCount();
                index += ended;
                changed = true;
                continue;
            }
        }
        ++index;
    }
    return changed;
}

void SentenceDatabase::SplitAtRestoredSeparators(int32_t index, bool source,
                                                 const std::vector<size_t>& nuls) {
    const int32_t count = int32_t(nuls.size());
    Tell(&SentenceDatabaseWatcher::AboutToInsertSentences, index + 1, count);
    {
        ScopedFlag trackingOff(fTracking, false);
        SentenceInfo& sentence = GetSentence(index);
        const bool last = index + 1 == GetSentenceCount();
        ChunkedArrayTextStore& here = GetTextStore(source);
        ChunkedArrayTextStore& other = GetTextStore(!source);
        SentenceInfo::SentenceMarker& hereMarker = sentence.GetMarker(source);
        SentenceInfo::SentenceMarker& otherMarker = sentence.GetMarker(!source);
        const size_t hereEnd = hereMarker.GetEnd();
        // The new sentences' other side: an empty text and a separator each,
        // after the sentence's own text there.
        const size_t at = last ? other.GetLength() : otherMarker.GetEnd() - 1;
        const std::u16string separators(nuls.size(), u'\0');
        other.Replace(at, at, separators);
        const size_t otherEnd = otherMarker.GetEnd();
        here.SetMarkerRange(&hereMarker, hereMarker.GetStart(), nuls.front() + 1);
        other.SetMarkerRange(&otherMarker, otherMarker.GetStart(), at + 1);
        std::vector<SentencePtr> added;
        added.reserve(nuls.size());
        MarkerIntake srcIntake(fSrcStore, &fSrcOwner, nuls.size());
        MarkerIntake trgIntake(fTrgStore, &fTrgOwner, nuls.size());
        MarkerIntake& hereIntake = source ? srcIntake : trgIntake;
        MarkerIntake& otherIntake = source ? trgIntake : srcIntake;
        for (size_t k = 0; k < nuls.size(); ++k) {
            const bool final = k + 1 == nuls.size();
            auto piece =
                NewSentence(SentenceInfo::kNeedsEndCheck | SentenceInfo::kNeedsTranslation);
            hereIntake.Add(&piece->GetMarker(source), nuls[k] + 1,
                           final ? hereEnd : nuls[k + 1] + 1);
            otherIntake.Add(&piece->GetMarker(!source), at + 1 + k, final ? otherEnd : at + 2 + k);
            CountIn(*piece, index + 1 + int32_t(k));
            added.push_back(std::move(piece));
        }
        srcIntake.Finish();
        trgIntake.Finish();
        InsertSentences(index + 1, std::move(added));
        sentence.SetNeedsEndCheck(true);
    }
    Tell(&SentenceDatabaseWatcher::SentencesInserted, index + 1, count);
    // No text moved on this side: its panes lay the pieces out anew.
    Tell(&SentenceDatabaseWatcher::SentenceBoundsMoved, index, count + 1);
}

int32_t SentenceDatabase::TakeRestoredSeparators(int32_t index, bool source) {
    const ChunkedArrayTextStore& store = GetTextStore(source);
    int32_t holder = index + 1;
    while (holder + 1 < GetSentenceCount() &&
           GetSentence(holder).GetMarker(source).GetLength() == 0)
        ++holder;
    size_t start = 0;
    size_t end = 0;
    GetSentence(holder).GetMarker(source).GetRange(&start, &end);
    std::vector<size_t> nuls = NulsFromEnd(source, start, std::min(end, store.GetLength()));
    if (nuls.empty())
        return 0;
    std::reverse(nuls.begin(), nuls.end());
    // Sentences index .. holder - 1 need an end each; the holder keeps the
    // rest, with any separators left inside it for the next turn.
    const int32_t waiting = holder - index;
    const int32_t ended = std::min(waiting, int32_t(nuls.size()));
    Tell(&SentenceDatabaseWatcher::AboutToMoveSentenceBounds, index, waiting + 1);
    size_t from = GetSentence(index).GetStart(source);
    for (int32_t k = 0; k < waiting; ++k) {
        SentenceInfo& sentence = GetSentence(index + k);
        const size_t to = k < ended ? nuls[size_t(k)] + 1 : from;
        GetTextStore(source).SetMarkerRange(&sentence.GetMarker(source), from, to);
        sentence.SetNeedsEndCheck(true);
        from = to;
    }
    GetTextStore(source).SetMarkerRange(&GetSentence(holder).GetMarker(source), from, end);
    Tell(&SentenceDatabaseWatcher::SentenceBoundsMoved, index, waiting + 1);
    // Those left without text of their own on this side go, the holder too
    // when all its text went to the others: their other side joins the
    // next sentence's, which keeps its own words.
    const bool holderGoes = from == end && holder + 1 < GetSentenceCount();
    const int32_t going = waiting - ended + (holderGoes ? 1 : 0);
    if (going > 0) {
        Tell(&SentenceDatabaseWatcher::AboutToRemoveSentenceBoundaries, index + ended, going);
        for (int32_t k = 0; k < going; ++k)
            Join(index + ended);
        GetSentence(index + ended).SetNeedsEndCheck(true);
        Tell(&SentenceDatabaseWatcher::SentenceBoundariesRemoved, index + ended, going);
    }
    return ended;
}
