// How the sentence database keeps one NUL separator at the end of every
// sentence but the last.

#include "editor/document/sentencedatabase.h"

#include "editor/document/findnul.h"
#include "editor/document/sentenceinfomarkers.h"

#include <algorithm>
#include <string>
#include <vector>

// Read a block at a time, so a long sentence is not copied whole, and a
// sentence without any (as sentences are, but for their separators) costs
// no allocation.
std::vector<size_t> SentenceDatabase::NulsFromEnd(bool source, size_t from, size_t to) const {
    const ChunkedArrayTextStore& store = source ? fSrcStore : fTrgStore;
    constexpr size_t kBlock = 4096;
    std::vector<size_t> found;
    char16_t block[kBlock];
    while (to > from) {
        const size_t count = std::min(to - from, kBlock);
        const size_t at = to - count;
        store.CopyOut(at, count, block);
        const size_t before = found.size();
        for (size_t k = FindNul(block, count); k < count;
             k += 1 + FindNul(block + k + 1, count - k - 1)) {
            found.push_back(at + k);
        }
        std::reverse(found.begin() + std::ptrdiff_t(before), found.end());
        to = at;
    }
    return found;
}

bool SentenceDatabase::RepairSeparators(int32_t index) {
    const bool recut = RecutRestoredSentences();
    return RepairSentence(index, false) || recut;
}

bool SentenceDatabase::SeparatorInPlace(bool source, int32_t index) const {
    const ChunkedArrayTextStore& store = source ? fSrcStore : fTrgStore;
    size_t start = 0;
    size_t end = 0;
    GetSentence(index).GetMarker(source).GetRange(&start, &end);
    if (index + 1 == GetSentenceCount()) {
        return end > store.GetLength();
    }
    return start < end && end <= store.GetLength() && store.GetCharAt(end - 1) == u'\0';
}

bool SentenceDatabase::RepairBeforeWriting(int32_t index, std::u16string_view text) {
    // The write replaces every unit of the target but its separator, stray
    // NULs too; a stray NUL in the source came with a tracked edit, which
    // marked the sentence for the repair after the write.
    const bool sound = text.find(u'\0') == std::u16string_view::npos;
    if (!sound || !SeparatorInPlace(true, index) || !SeparatorInPlace(false, index)) {
        RepairSentence(index, false);
    }
    return sound;
}

bool SentenceDatabase::RepairSentence(int32_t index, bool edited) {
    if (index < 0 || index >= GetSentenceCount()) {
        return false;
    }
    ScopedFlag trackingOff(fTracking, false);
    // Both sides: a sentence can have lost its separator on each.
    const bool changed = RepairSide(true, index, edited);
    return RepairSide(false, index, edited) || changed;
}

bool SentenceDatabase::RepairSide(bool source, int32_t index, bool edited) {
    ChunkedArrayTextStore& store = GetTextStore(source);
    const SentenceInfo::SentenceMarker& marker = GetSentence(index).GetMarker(source);
    const bool hasNext = index + 1 < GetSentenceCount();
    size_t start = 0;
    size_t end = 0;
    marker.GetRange(&start, &end);
    const bool last = end > store.GetLength() || !hasNext;
    end = std::min(end, store.GetLength());

    bool changed = false;
    bool missing = hasNext;
    if (start < end) {
        // Sentences are kept with no NUL but their separator: one can only
        // have come in with an edit. The separator in its place stays.
        const bool separated = store.GetCharAt(end - 1) == u'\0';
        const size_t strays = !last && separated ? end - 1 : end;
        std::vector<size_t> nuls;
        if (!edited) {
            nuls = NulsFromEnd(source, start, strays);
        } else {
            const EditedSpan& span = GetMarkerOwner(source).GetEditedSpan();
            if (!span.IsEmpty()) {
                nuls =
                    NulsFromEnd(source, std::max(span.From(), start), std::min(span.To(), strays));
            }
        }
        for (size_t p : nuls) {
            store.Replace(p, p + 1, u"", 0);
            changed = true;
        }
        if (changed) {
            const size_t newEnd = std::min(marker.GetEnd(), store.GetLength());
            missing = !last && store.GetCharAt(newEnd - 1) != u'\0';
        } else {
            missing = !last && !separated;
        }
    }
    if (!missing) {
        return changed;
    }
    // Empty sentences that follow get theirs first, the farthest first.
    int32_t firstFull = index + 1;
    while (firstFull + 1 < GetSentenceCount() &&
           GetSentence(firstFull).GetMarker(source).GetLength() == 0) {
        ++firstFull;
    }
    for (int32_t i = firstFull - 1; i >= index; --i) {
        InsertSeparatorAfter(source, i);
    }
    return true;
}

void SentenceDatabase::InsertSeparatorAfter(bool source, int32_t index) {
    ChunkedArrayTextStore& store = GetTextStore(source);
    SentenceInfo::SentenceMarker& marker = GetSentence(index).GetMarker(source);
    SentenceInfo::SentenceMarker& next = GetSentence(index + 1).GetMarker(source);
    const size_t at = next.GetStart();
    store.Replace(at, at, u"\0", 1);
    store.SetMarkerRange(&marker, std::min(marker.GetStart(), at), at + 1);
    store.SetMarkerRange(&next, at + 1, std::max(next.GetEnd(), at + 1));
}

void SentenceDatabase::MarkDirty(int32_t index) {
    if (fDirtyFirst < 0) {
        fDirtyFirst = fDirtyLast = index;
    } else {
        fDirtyFirst = std::min(fDirtyFirst, index);
        fDirtyLast = std::max(fDirtyLast, index);
    }
}

bool SentenceDatabase::RepairDirtySentences() {
    const int32_t count = GetSentenceCount();
    const bool recut = RecutRestoredSentences();
    if (fDirtyFirst < 0) {
        return recut;
    }
    // The sentences after the recut ones moved with them.
    fDirtyLast += GetSentenceCount() - count;
    const int32_t first = std::max(fDirtyFirst, 0);
    const int32_t last = std::min(fDirtyLast, GetSentenceCount() - 1);
    bool changed = false;
    for (int32_t i = first; i <= last; ++i) {
        changed = RepairSentence(i, true) || changed;
    }
    fDirtyFirst = fDirtyLast = -1;
    // Every edit marked the sentences it touched dirty: all are sound again.
    fSrcOwner.GetEditedSpan().Clear();
    fTrgOwner.GetEditedSpan().Clear();
    return changed || recut;
}
