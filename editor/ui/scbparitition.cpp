#include "editor/ui/scbparitition.h"

#include "editor/document/sentencedatabase.h"
#include "editor/ui/teview.h"
#include "platform/led/chunkedarraytextstore.h"

#include <algorithm>
#include <vector>

namespace {

// Characters a pass reads one after another, a block at a time.
class SequentialText {
public:
    explicit SequentialText(const ChunkedArrayTextStore& store) : fStore(store) {}

    char16_t At(size_t position) {
        if (position < fStart || position >= fStart + fBlock.size()) {
            fStart = position;
            fBlock.resize(std::min(kBlock, fStore.GetLength() - position));
            fStore.CopyOut(position, fBlock.size(), fBlock.data());
        }
        return fBlock[position - fStart];
    }

    // The first `c` in [from, to), else `to`: searched a block at a time.
    size_t Find(char16_t c, size_t from, size_t to) {
        while (from < to) {
            At(from);
            const size_t blockEnd = std::min(to, fStart + fBlock.size());
            const char16_t* const begin = fBlock.data() + (from - fStart);
            const char16_t* const end = fBlock.data() + (blockEnd - fStart);
            const char16_t* const found = std::find(begin, end, c);
            if (found != end) {
                return fStart + size_t(found - fBlock.data());
            }
            from = blockEnd;
        }
        return to;
    }

private:
    static constexpr size_t kBlock = 1 << 16;
    const ChunkedArrayTextStore& fStore;
    size_t fStart = 0;
    std::u16string fBlock;
};

bool IsBlank(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

} // namespace

void SCBParititionMarker::DidUpdateText(const UpdateInfo& updateInfo) {
    MultiRowPartitionMarker::DidUpdateText(updateInfo);
    // The pane is the partition's: elements do not keep it themselves.
    TEView& pane = static_cast<SCBParitition*>(GetPartition())->GetPane();
    // Sentences edited together, or split, are laid out again whole, gaps
    // included, once the watchers hear of them.
    if (!pane.GetSentenceDatabase().IsEditingTogether() &&
        !static_cast<SCBParitition*>(GetPartition())->IsTakingSplit()) {
        pane.InvalidateSentenceGap(pane.SentenceAt(GetStart()));
    }
}

SCBParitition::SCBParitition(ChunkedArrayTextStore& store, TEView& pane, SentenceDatabase& database)
    : LineBasedPartition(store), fPane(pane), fDatabase(database) {}

void SCBParitition::DidUpdateText(const UpdateInfo& edit) {
    // Written together over elements left sound, the sentences are taken
    // in now and need no re-partition; otherwise that pass sees to them.
    const bool written =
        fDatabase.IsEditingTogether() && fEdited.IsEmpty() && !fPane.HaveBoundsMoved();
    if (!written && !IsTakingSplit()) {
        fEdited.Note(edit);
    }
    LineBasedPartition::DidUpdateText(edit);
    if (written) {
        SplitAtWrittenLineFeeds(edit);
    }
}

void SCBParitition::SplitAtWrittenLineFeeds(const UpdateInfo& edit) {
    const char16_t* const text = edit.text;
    const char16_t* const textEnd = text + edit.length;
    const char16_t* lineFeed = std::find(text, textEnd, u'\n');
    if (lineFeed == textEnd) {
        return;
    }
    const size_t limit = GetTextStore().GetLength() + 1;
    // The written sentences follow each other: each is found a step or two
    // on from the one before.
    int32_t sentence = fPane.SentenceAt(edit.from);
    size_t sentenceStart = 0;
    size_t sentenceEnd = 0;
    fPane.GetSentenceRange(sentence, &sentenceStart, &sentenceEnd);
    size_t visibleStart = fPane.VisibleStart(sentenceStart, sentenceEnd);
    PartitionMarker* element = nullptr;
    size_t elementStart = 0;
    size_t elementEnd = 0;
    std::vector<ElementSplit> splits;
    for (; lineFeed != textEnd; lineFeed = std::find(lineFeed + 1, textEnd, u'\n')) {
        const size_t at = edit.from + size_t(lineFeed - text);
        if (at >= sentenceEnd) {
            sentence = SentenceFrom(sentence, at, &sentenceStart, &sentenceEnd);
            visibleStart = fPane.VisibleStart(sentenceStart, sentenceEnd);
        }
        const size_t start = at + 1;
        if (at < visibleStart || start >= std::min(sentenceEnd, limit)) {
            continue;
        }
        if (element == nullptr) {
            element = GetPartitionElementContainingPosition(start);
            element->GetRange(&elementStart, &elementEnd);
        }
        while (start >= elementEnd && element->GetNext() != nullptr) {
            element = element->GetNext();
            element->GetRange(&elementStart, &elementEnd);
        }
        if (start > elementStart && start < elementEnd) {
            splits.push_back({element, start});
        }
    }
    SplitEach(splits);
}

bool SCBParitition::IsTakingSplit() const {
    return fDatabase.IsSplittingAtSeparators() && fEdited.IsEmpty();
}

PartitionMarker* SCBParitition::MakeElementMarker() {
    return NewElement<SCBParititionMarker>();
}

void SCBParitition::RebuildAllElements() {
    if (fPane.GetDefaultUpdateMode() != TextImager::eNoUpdate && !fPane.HasPendingUpdate()) {
        fPane.Refresh();
    }
    // Each sentence starts an element, and so does each line after a line
    // feed that lies past the blanks the sentence starts with.
    ChunkedArrayTextStore& store = GetTextStore();
    const size_t length = store.GetLength();
    SequentialText text(store);
    std::vector<size_t> starts{0};
    auto addStart = [&](size_t start) {
        if (start > starts.back() && start <= length) {
            starts.push_back(start);
        }
    };
    for (int32_t index = 0; index < fDatabase.GetSentenceCount(); ++index) {
        size_t start = 0;
        size_t end = 0;
        fPane.GetSentenceRange(index, &start, &end);
        end = std::min(end, length + 1);
        const size_t textEnd = std::min(end, length);
        addStart(start);
        size_t p = start;
        while (p < textEnd && IsBlank(text.At(p))) {
            ++p;
        }
        for (p = text.Find(u'\n', p, textEnd); p < textEnd; p = text.Find(u'\n', p + 1, textEnd)) {
            if (p + 1 < end) {
                addStart(p + 1);
            }
        }
    }
    ResetElements(starts);
    fEdited.Clear();
}

void SCBParitition::UpdateElementAfterEdit(PartitionMarker* element, const UpdateInfo& edit) {
    ChunkedArrayTextStore& store = GetTextStore();
    // Sentences edited together get their line feeds once the whole edit
    // is in (see DidUpdateText), sentences split their ends once refined;
    // only elements left empty go now, which would be taken for ends.
    const bool together = fDatabase.IsEditingTogether() || IsTakingSplit();
    // Line feeds that came in start new elements.
    if (!together) {
        const size_t a = std::max(element->GetStart(), edit.from);
        const size_t b = std::min(element->GetEnd(), edit.from + edit.length);
        for (size_t p = b; p > a; --p) {
            if (edit.text[p - 1 - edit.from] == u'\n' && p < element->GetEnd() &&
                p > element->GetStart()) {
                Split(element, p);
            }
        }
    }
    size_t start = 0;
    size_t end = 0;
    element->GetRange(&start, &end);
    if (start == end) {
        // An edit over several lines leaves all of them empty where it starts.
        do {
            Coalesce(element);
        } while (element->GetStart() == element->GetEnd() && element->GetNext() != nullptr);
        return;
    }
    if (together) {
        return;
    }
    const bool endsWithLineFeed = end <= store.GetLength() && store.GetCharAt(end - 1) == u'\n';
    if (element->GetNext() != nullptr && !endsWithLineFeed &&
        fPane.SentenceEnd(fPane.SentenceAt(end - 1)) != end) {
        Coalesce(element);
        return;
    }
    const int32_t sentence = fPane.SentenceAt(start);
    const size_t sentenceEnd = fPane.SentenceEnd(sentence);
    if (fPane.VisibleStart(sentence) < end) {
        if (sentenceEnd <= start) {
            // Past the last sentence's end: the text's end position.
            return;
        }
        if (sentenceEnd < end) {
            RefineElement(element, sentence, false);
        } else if (sentenceEnd > end) {
            if (endsWithLineFeed) {
                return;
            }
            Coalesce(element);
        } else {
            return;
        }
    } else {
        Coalesce(element);
    }
    RefreshSentence(sentence);
}

int32_t SCBParitition::SentenceFrom(int32_t from, size_t position, size_t* start,
                                    size_t* end) const {
    constexpr int kMostSteps = 4;
    const int32_t count = fDatabase.GetSentenceCount();
    int32_t sentence = std::clamp(from, 0, count - 1);
    fPane.GetSentenceRange(sentence, start, end);
    for (int step = 0; *end <= position && sentence + 1 < count && step < kMostSteps; ++step) {
        fPane.GetSentenceRange(++sentence, start, end);
    }
    if (*start > position || (*end <= position && sentence + 1 < count)) {
        sentence = fPane.SentenceAt(position);
        fPane.GetSentenceRange(sentence, start, end);
    }
    return sentence;
}

int32_t SCBParitition::RefineElement(PartitionMarker* element, int32_t from, bool scan,
                                     size_t limit) {
    ElementPlan plan;
    if (PlanElement(element, from, scan, limit, plan)) {
        ApplyPlan(element, plan);
    }
    return plan.last;
}

bool SCBParitition::PlanElement(PartitionMarker* element, int32_t from, bool scan, size_t limit,
                                ElementPlan& plan) {
    ChunkedArrayTextStore& store = GetTextStore();
    size_t start = 0;
    size_t end = 0;
    element->GetRange(&start, &end);
    size_t sentenceStart = 0;
    size_t sentenceEnd = 0;
    int32_t sentence = SentenceFrom(from, start, &sentenceStart, &sentenceEnd);
    plan.starts.clear();
    plan.first = plan.last = sentence;
    plan.joins = false;
    if (sentenceEnd <= start) {
        // Past the last sentence's end: the text's end position.
        return false;
    }
    // Where the element must break, each sentence it holds in turn: the
    // sentence's inner line feeds and its end. Made in one split, so that a
    // run of new sentences costs one pass over the element.
    size_t visibleStart = 0;
    for (size_t pieceStart = start;;) {
        visibleStart = fPane.VisibleStart(sentenceStart, sentenceEnd);
        if (scan) {
            AddInnerLineFeeds(std::max(pieceStart, visibleStart), std::min(end, sentenceEnd),
                              plan.starts);
        }
        if (sentenceEnd >= end || sentence + 1 >= fDatabase.GetSentenceCount()) {
            break;
        }
        plan.starts.push_back(sentenceEnd);
        if (sentenceEnd >= limit) {
            // The sentences after it wait for a later pass, in the piece
            // left after this end.
            break;
        }
        pieceStart = sentenceEnd;
        fPane.GetSentenceRange(++sentence, &sentenceStart, &sentenceEnd);
    }
    plan.last = sentence;
    plan.lastEnd = sentenceEnd;
    // The last piece: only blanks its sentence starts with, or neither
    // ending the sentence nor a line, joins the element after it.
    plan.joins = end <= visibleStart || (sentenceEnd > end && end <= store.GetLength() &&
                                         store.GetCharAt(end - 1) != u'\n');
    return plan.joins || !plan.starts.empty();
}

void SCBParitition::ApplyPlan(PartitionMarker* element, const ElementPlan& plan) {
    if (!plan.starts.empty()) {
        SplitAt(element, plan.starts);
        // The pieces follow it, the last one last.
        for (size_t piece = 0; piece < plan.starts.size(); ++piece) {
            element = element->GetNext();
        }
    }
    if (plan.joins) {
        Coalesce(element);
    }
    RefreshIfVisible(fPane.SentenceStart(plan.first), plan.lastEnd);
}

void SCBParitition::AddInnerLineFeeds(size_t a, size_t m, std::vector<size_t>& starts) {
    m = std::min(m, GetTextStore().GetLength() + 1);
    if (a + 1 >= m) {
        return;
    }
    // A line feed at a starts an element at a + 1 (an element that starts
    // with an empty line); one at m - 1 ends the element. A line feed to
    // split at came in with an edit, or was among the blanks the sentence
    // started with until text came before it or the sentence joined the one
    // before: it lies in the blanks that follow the edits.
    if (fEdited.IsEmpty()) {
        return;
    }
    ChunkedArrayTextStore& store = GetTextStore();
    const size_t from = std::max(a, fEdited.From());
    size_t to = fEdited.To();
    while (to < m - 1 && IsBlank(store.GetCharAt(to))) {
        ++to;
    }
    AddLineStartsIn(from, std::min(to, m - 1), starts);
}

void SCBParitition::RefineRange(size_t from, size_t to) {
    size_t position = from;
    PartitionMarker* element = GetPartitionElementContainingPosition(position);
    int32_t sentence = fPane.SentenceAt(element->GetStart());
    // Elements whose pieces all stay apart are split together, in one pass
    // over the elements and the store's markers; one whose last piece joins
    // the element after it is refined alone, after those before it.
    std::vector<ElementSplit> splits;
    int32_t splitFirst = -1;
    size_t splitEnd = 0;
    const auto splitTogether = [&] {
        if (splits.empty()) {
            return;
        }
        SplitEach(splits);
        splits.clear();
        RefreshIfVisible(fPane.SentenceStart(splitFirst), splitEnd);
    };
    ElementPlan plan;
    for (;;) {
        const size_t next = element->GetEnd();
        if (PlanElement(element, sentence, true, to, plan)) {
            if (plan.joins) {
                splitTogether();
                ApplyPlan(element, plan);
            } else {
                if (splits.empty()) {
                    splitFirst = plan.first;
                }
                for (size_t at : plan.starts) {
                    splits.push_back({element, at});
                }
                splitEnd = plan.lastEnd;
            }
        }
        sentence = plan.last;
        if (next <= position) {
            break;
        }
        position = next;
        if (position >= to || position > GetTextStore().GetLength()) {
            break;
        }
        // Refining keeps where an element starts, unless it joined the one
        // before: then it is out of the list.
        if (element->GetNext() == nullptr && element != GetLastElement()) {
            element = GetPartitionElementContainingPosition(position);
        }
        while (element->GetEnd() <= position && element->GetNext() != nullptr) {
            element = element->GetNext();
        }
    }
    splitTogether();
    DeleteCoalescedMarkers();
}

void SCBParitition::RefineSentenceStart(int32_t sentence) {
    const size_t start = fPane.SentenceStart(sentence);
    const size_t visibleStart = fPane.VisibleStart(sentence);
    // Each blank line the sentence starts with was an element of its own
    // before the split: they join the text after them one at a time.
    for (size_t reached = start;;) {
        PartitionMarker* element = GetPartitionElementContainingPosition(start);
        RefineElement(element, fPane.SentenceAt(element->GetStart()), false);
        const size_t end = GetPartitionElementContainingPosition(start)->GetEnd();
        if (end == reached || end > visibleStart) {
            break;
        }
        reached = end;
    }
    DeleteCoalescedMarkers();
}

void SCBParitition::RefreshSentence(int32_t sentence) {
    RefreshIfVisible(fPane.SentenceStart(sentence), fPane.SentenceEnd(sentence));
}

void SCBParitition::RefreshIfVisible(size_t from, size_t to) {
    if (fRefreshing) {
        if (fPane.GetDefaultUpdateMode() != TextImager::eNoUpdate) {
            fPane.Refresh();
        }
        return;
    }
    fRefreshing = true;
    try {
        // 4000 characters stand for what the window shows.
        std::optional<size_t> top = fPane.GetDrawnWindowStart();
        if (!top || (to >= *top && from <= *top + 4000)) {
            fPane.Refresh();
        }
    } catch (...) {
        fRefreshing = false;
        throw;
    }
    fRefreshing = false;
}
