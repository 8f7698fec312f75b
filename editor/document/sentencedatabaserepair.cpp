// How the sentence database keeps one NUL separator at the end of every
// sentence but the last.

#include "editor/document/sentencedatabase.h"

#include "editor/document/sentenceinfomarkers.h"

#include <algorithm>

bool SentenceDatabase::RepairSeparators(int32_t index) {
    if (index < 0 || index >= GetSentenceCount()) {
        return false;
    }
    bool changed = false;
    {
        ScopedFlag trackingOff(fTracking, false);
        // Both sides: a sentence can have lost its separator on each.
        changed = RepairSide(true, index);
        changed = RepairSide(false, index) || changed;
    }
    if (changed) {
        CommitUndo();
    }
    return changed;
}

bool SentenceDatabase::RepairSide(bool source, int32_t index) {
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
        std::u16string text = store.GetText(start, end);
        for (size_t p = end; p-- > start;) {
            if (text[p - start] == u'\0' && (last || p + 1 != end)) {
                store.Replace(p, p + 1, u"", 0);
                changed = true;
            }
        }
        size_t newEnd = std::min(marker.GetEnd(), store.GetLength());
        missing = !last && store.GetCharAt(newEnd - 1) != u'\0';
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
    if (fDirtyFirst < 0) {
        return false;
    }
    const int32_t first = std::max(fDirtyFirst, 0);
    const int32_t last = std::min(fDirtyLast, GetSentenceCount() - 1);
    bool changed = false;
    for (int32_t i = first; i <= last; ++i) {
        changed = RepairSeparators(i) || changed;
    }
    fDirtyFirst = fDirtyLast = -1;
    return changed;
}
