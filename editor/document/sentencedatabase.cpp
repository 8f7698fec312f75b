/*
 * Keeps a source and a target text divided into the same sentences. Each sentence has one marker
 * in either store, over its text and the zero character that separates it from the next; the last
 * marker reaches one place past the text instead. Splitting puts a separator into both stores and
 * joining takes one out, and both then bring markers, sentence list and tally back into step.
 * Watchers are told around such changes with tracking switched off in between, so that they do not
 * see a half-made state. Indexes are found from marker positions, with hints that are checked
 * before use.
 */
#include "editor/document/sentencedatabase.h"

#include "editor/document/sentencedatabaseui.h"
#include "editor/document/sentencedatabasewatcher.h"
#include "editor/document/sentenceinfomarkers.h"
#include "platform/led/listsnapshot.h"
#include "platform/led/markerintake.h"
#include "platform/led/replaceateach.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>

namespace {

SentenceDatabaseUI& DefaultUserInterface() {
    static SentenceDatabaseUI defaults;
    return defaults;
}

// A watcher may add or remove watchers while it is told: each of those there
// at the start is told.
template <class Call>
void TellEach(const std::vector<SentenceDatabaseWatcher*>& watchers, Call call) {
    for (SentenceDatabaseWatcher* watcher : ListSnapshot<SentenceDatabaseWatcher>(watchers)) {
        call(*watcher);
    }
}

} // namespace

// Counting out here pairs with MarkCounted. EraseSentence clears fCounted after its own count, so
// that a sentence does not leave the tally twice.
void SentenceDatabase::SentenceDeleter::operator()(SentenceInfo* sentence) const {
    SentenceDatabase& database = sentence->GetDatabase();
    // Counted in but dropped before it joined the others: a split that failed.
    if (sentence->fCounted) {
        database.fTally.Remove(sentence->GetFlags(), sentence->fIndexHint);
    }
    database.fPool.Delete(sentence);
}

// Markers scheduled by the time an update is reported go out here and need not wait for the next
// AddWordMarkers.
void SentenceDatabase::HelperMarkerOwner::DidUpdateText(const UpdateInfo& updateInfo) {
    fEdited.Note(updateInfo);
    fDatabase.RemoveScheduledMarkers();
}

SentenceDatabase::SentenceDatabase(size_t chunkSize)
    : fSrcStore(chunkSize), fSrcOwner(*this, true, fSrcStore), fTrgStore(chunkSize),
      fTrgOwner(*this, false, fTrgStore),
      fWordMarkerPlaces(sizeof(SentenceInfo::DictSourceInfoMarker)), fUI(&DefaultUserInterface()) {
    fSrcStore.AddMarkerOwner(&fSrcOwner);
    fTrgStore.AddMarkerOwner(&fTrgOwner);
    // The scan and the repairs restructure the texts after the user's
    // edits: their undo follows them.
    fSrcUndo.FollowStore(fSrcStore);
    fTrgUndo.FollowStore(fTrgStore);
    // There is a sentence from the start, and joining needs two, so the list does not run empty.
    // Its markers cover 0 to 1 over empty stores: the place past the text stands in for the
    // separator.
    InsertSentence(0, NewSentence());
    PlaceSentenceMarkers(*fSentences.back(), 0, 1, 0, 1);
}

SentenceDatabase::~SentenceDatabase() {
    // All at once: a long document closes as fast as it opens.
    for (bool source : {true, false}) {
        std::vector<Marker*> markers;
        markers.reserve(fSentences.size());
        for (auto& sentence : fSentences) {
            markers.push_back(&sentence->GetMarker(source));
        }
        GetTextStore(source).RemoveMarkers(markers.data(), markers.size());
    }
    // The order matters: the sentences own the markers, so the stores had to let go of them above.
    // Scheduled markers follow while the marker owners are still registered.
    fSentences.clear();
    RemoveScheduledMarkers();
    fSrcStore.RemoveMarkerOwner(&fSrcOwner);
    fTrgStore.RemoveMarkerOwner(&fTrgOwner);
    fSrcUndo.StopFollowing();
    fTrgUndo.StopFollowing();
}

SentenceInfo& SentenceDatabase::GetSentence(int32_t index) const {
    if (index < 0 || index >= GetSentenceCount()) {
        throw std::out_of_range("SentenceDatabase::GetSentence");
    }
    return *fSentences[static_cast<size_t>(index)];
}

void SentenceDatabase::AddWatcher(SentenceDatabaseWatcher* watcher) {
    if (std::find(fWatchers.begin(), fWatchers.end(), watcher) == fWatchers.end()) {
        fWatchers.push_back(watcher);
    }
}

void SentenceDatabase::RemoveWatcher(SentenceDatabaseWatcher* watcher) {
    fWatchers.erase(std::remove(fWatchers.begin(), fWatchers.end(), watcher), fWatchers.end());
}

void SentenceDatabase::SetUserInterface(SentenceDatabaseUI* ui) {
    fUI = ui != nullptr ? ui : &DefaultUserInterface();
}

void SentenceDatabase::Tell(void (SentenceDatabaseWatcher::*what)(int32_t), int32_t index) {
    // While a change is under way with tracking off, only SentenceEdited gets through; the change
    // itself is told by its caller before and after.
    if (!fTracking && what != &SentenceDatabaseWatcher::SentenceEdited) {
        return;
    }
    TellEach(fWatchers, [&](SentenceDatabaseWatcher& watcher) { (watcher.*what)(index); });
}

void SentenceDatabase::Tell(void (SentenceDatabaseWatcher::*what)(int32_t, int32_t), int32_t index,
                            int32_t count) {
    if (fTracking) {
        TellEach(fWatchers,
                 [&](SentenceDatabaseWatcher& watcher) { (watcher.*what)(index, count); });
    }
}

// Ends are exclusive and count the separator: a sentence of 5 characters at 0 takes the range 0 to
// 6.
void SentenceDatabase::PlaceSentenceMarkers(SentenceInfo& sentence, size_t srcStart, size_t srcEnd,
                                            size_t trgStart, size_t trgEnd) {
    fSrcStore.AddMarker(&sentence.GetSrcMarker(), srcStart, srcEnd - srcStart, &fSrcOwner);
    fTrgStore.AddMarker(&sentence.GetTrgMarker(), trgStart, trgEnd - trgStart, &fTrgOwner);
}

void SentenceDatabase::ScheduleMarkerRemoval(std::unique_ptr<Marker> marker, bool source) {
    if (marker == nullptr) {
        return;
    }
    GetTextStore(source).PreRemoveMarker(marker.get());
    (source ? fSrcRemovals : fTrgRemovals).push_back(marker.get());
    // Released only once the list holds the pointer: if push_back throws, the marker still has an
    // owner.
    marker.release();
}

void SentenceDatabase::RemoveScheduledMarkers() {
    for (bool source : {true, false}) {
        auto& list = source ? fSrcRemovals : fTrgRemovals;
        if (list.empty()) {
            continue;
        }
        // A removal that this one sets off (the stores tell the panes, which
        // may edit) makes a list of its own.
        std::vector<Marker*> removing;
        removing.swap(list);
        // Deletes the markers after the store has let them go, also when RemoveMarkers throws.
        // Clearing keeps the vector's capacity, which the swap at the end hands back to the list.
        struct DeleteAfter {
            std::vector<Marker*>& markers;
            ~DeleteAfter() {
                for (Marker* marker : markers) {
                    delete marker;
                }
                markers.clear();
            }
        };
        {
            const DeleteAfter deleted{removing};
            GetTextStore(source).RemoveMarkers(removing.data(), removing.size());
        }
        // Its room serves the next time.
        if (list.empty()) {
            list.swap(removing);
        }
    }
}

void SentenceDatabase::AddWordMarkers(std::vector<MarkerPlacement> (&placements)[2]) {
    for (bool source : {true, false}) {
        // The bool is the index: element 1 holds the source's placements and element 0 the
        // target's. Whoever fills the array has to keep to that.
        std::vector<MarkerPlacement>& list = placements[source];
        // A record may reach into the sentences after its own.
        const auto byStart = [](const MarkerPlacement& a, const MarkerPlacement& b) {
            return a.start < b.start;
        };
        // Lists mostly in order cost one pass here. The stable sort keeps placements with the same
        // start in the order they were given.
        if (!std::is_sorted(list.begin(), list.end(), byStart)) {
            std::stable_sort(list.begin(), list.end(), byStart);
        }
        GetTextStore(source).AddMarkers(list, &GetMarkerOwner(source));
    }
    RemoveScheduledMarkers();
}

int32_t SentenceDatabase::FindSentenceAtOffset(bool source, size_t offset) const {
    // Lookups come in runs about one place (the views ask again and again
    // about the sentence just edited): the one found last, or the one after
    // it, is tried first.
    int32_t& hint = fFoundHint[source ? 1 : 0];
    const auto count = static_cast<int32_t>(fSentences.size());
    for (const int32_t i : {hint, hint + 1}) {
        if (i >= 0 && i < count && fSentences[size_t(i)]->GetStart(source) <= offset &&
            (i + 1 == count || fSentences[size_t(i) + 1]->GetStart(source) > offset)) {
            hint = i;
            return i;
        }
    }
    // Finds the last sentence that starts at or before the offset. With starts 0, 6 and 10, offset
    // 8 has its partition point at 2 and gives sentence 1. An offset past the text gives the last
    // sentence, and one before every start gives 0.
    auto after = std::partition_point(fSentences.begin(), fSentences.end(),
                                      [&](const auto& s) { return s->GetStart(source) <= offset; });
    hint = std::max<int32_t>(static_cast<int32_t>(after - fSentences.begin()) - 1, 0);
    return hint;
}

// Answers -1 for null and for a marker that is not in the store of the side asked for.
int32_t SentenceDatabase::IndexOfSentenceMarker(const Marker* marker, bool source) const {
    if (marker == nullptr || !InStore(*marker, source)) {
        return -1;
    }
    if (auto* own = dynamic_cast<const SentenceInfo::SentenceMarker*>(marker)) {
        return IndexOfOwnMarker(*own, source);
    }
    return IndexByMarkerStart(marker, source);
}

int32_t SentenceDatabase::IndexOfOwnMarker(const SentenceInfo::SentenceMarker& marker,
                                           bool source) const {
    if (!InStore(marker, source)) {
        return -1;
    }
    // Where the sentence was found last, if it is still there.
    const SentenceInfo& sentence = marker.GetSentence();
    // A negative hint turns into a huge unsigned value and fails the range test. The sentence at
    // that place must still be this very one, as splits and joins before it move it without
    // touching its hint.
    const auto hint = static_cast<size_t>(sentence.fIndexHint);
    if (&sentence.GetMarker(source) == &marker && hint < fSentences.size() &&
        fSentences[hint].get() == &sentence) {
        return sentence.fIndexHint;
    }
    return IndexByMarkerStart(&marker, source);
}

int32_t SentenceDatabase::IndexByMarkerStart(const Marker* marker, bool source) const {
    // Sentences sharing the marker's start are empty ones before it.
    const size_t start = marker->GetStart();
    // The search begins at the last sentence with this start and walks back, stopping after the
    // first one that starts elsewhere. A find renews the hint for the next lookup.
    for (int32_t i = FindSentenceAtOffset(source, start); i >= 0; --i) {
        const SentenceInfo& sentence = *fSentences[static_cast<size_t>(i)];
        if (&sentence.GetMarker(source) == marker) {
            sentence.fIndexHint = i;
            return i;
        }
        if (sentence.GetStart(source) != start) {
            break;
        }
    }
    return -1;
}

void SentenceDatabase::CountIn(SentenceInfo& sentence, int32_t index) {
    fTally.Add(sentence.GetFlags(), index);
    MarkCounted(sentence, index);
}

void SentenceDatabase::InsertSentence(int32_t index, SentencePtr sentence) {
    CountIn(*sentence, index);
    fSentences.insert(fSentences.begin() + index, std::move(sentence));
}

// Unlike InsertSentence this does not count: the sentences must have gone through CountIn before,
// or the tally misses them.
void SentenceDatabase::InsertSentences(int32_t index, std::vector<SentencePtr> sentences) {
    fSentences.insert(fSentences.begin() + index, std::make_move_iterator(sentences.begin()),
                      std::make_move_iterator(sentences.end()));
}

void SentenceDatabase::EraseSentence(int32_t index) {
    SentenceInfo& sentence = *fSentences[static_cast<size_t>(index)];
    fTally.Remove(sentence.GetFlags(), index);
    // The erase below destroys the sentence, and its deleter would otherwise take the same flags
    // out of the tally again.
    sentence.fCounted = false;
    fSentences.erase(fSentences.begin() + index);
}

// Answers the sentence count when none is left. The search relies on there being no unlocked
// sentence before fEndCheckHint that needs the check, and moves the hint up to what it finds. The
// hint can lie beyond a list that has shrunk, hence the min.
int32_t SentenceDatabase::FirstSentenceNeedingEndCheck() const {
    if (fTally.EndChecks() == 0) {
        return GetSentenceCount();
    }
    auto it = std::find_if(fSentences.begin() + std::min(fTally.fEndCheckHint, GetSentenceCount()),
                           fSentences.end(),
                           [](const auto& s) { return s->NeedsEndCheck() && !s->IsLocked(); });
    fTally.fEndCheckHint = static_cast<int32_t>(it - fSentences.begin());
    return fTally.fEndCheckHint;
}

int32_t SentenceDatabase::NextSentenceNeedingTranslation(int32_t from) const {
    from = std::clamp(from, 0, GetSentenceCount());
    if (fTally.Translations() == 0) {
        return GetSentenceCount();
    }
    auto it =
        std::find_if(fSentences.begin() + std::max(from, fTally.fTranslationHint), fSentences.end(),
                     [](const auto& s) { return s->NeedsTranslation() && !s->IsLocked(); });
    const auto found = static_cast<int32_t>(it - fSentences.begin());
    // The hint moves only when the search left no gap behind it. With hint 3 and from 10, a find
    // at 12 says nothing about sentences 3 to 9, so the hint stays; with from 2 a find at 5 moves
    // it to 5.
    if (from <= fTally.fTranslationHint) {
        fTally.fTranslationHint = found;
    }
    return found;
}

// Both offsets must lie in the same sentence, found by the source offset; its two ends are allowed
// and give an empty part. Answers the index of the new second part, whose flags are left to the
// caller.
int32_t SentenceDatabase::SplitSentenceAt(size_t srcOffset, size_t trgOffset) {
    const int32_t a = FindSentenceAtSrcOffset(srcOffset);
    SentenceInfo& sentence = GetSentence(a);
    // A split point outside the sentence would cut another sentence or its separator.
    auto within = [](size_t offset, size_t start, size_t end) {
        return offset >= start && offset <= end;
    };
    if (!within(srcOffset, sentence.GetSrcStart(), sentence.GetSrcEnd()) ||
        !within(trgOffset, sentence.GetTrgStart(), sentence.GetTrgEnd())) {
        throw std::out_of_range("SentenceDatabase::SplitSentenceAt");
    }
    const size_t s = srcOffset;
    const size_t t = trgOffset;
    Tell(&SentenceDatabaseWatcher::AboutToInsertSentences, a + 1, 1);

    // Only the words wholly before the split point stay.
    auto endsBefore = [](const std::vector<WordRange>& ranges, size_t limit) {
        return std::all_of(ranges.begin(), ranges.end(),
                           [limit](const WordRange& r) { return r.Start + r.Length <= limit; });
    };
    std::vector<WordAlignmentRecord> records = sentence.GetWordRecords();
    // Word ranges count from the sentence's start, hence the subtraction. With a split 3
    // characters in, a range of start 1 and length 2 stays, and one of start 2 and length 2 takes
    // its whole record away.
    std::erase_if(records, [&](const WordAlignmentRecord& record) {
        return !endsBefore(record.srcRanges, s - sentence.GetSrcStart()) ||
               !endsBefore(record.trgRanges, t - sentence.GetTrgStart());
    });
    sentence.SetWordRecords(records);

    {
        ScopedFlag trackingOff(fTracking, false);
        size_t ends[2];
        for (bool source : {true, false}) {
            size_t at = source ? s : t;
            ChunkedArrayTextStore& store = GetTextStore(source);
            store.Replace(at, at, u"\0", 1);
            SentenceInfo::SentenceMarker& marker = sentence.GetMarker(source);
            // Read after the insertion, so the end already counts the new separator. Splitting
            // "AB.CD." at 3 stretches the marker from 0..7 to 0..8; the first part then gets 0..4
            // and the new one 4..8.
            ends[source ? 0 : 1] = marker.GetEnd();
            store.SetMarkerRange(&marker, marker.GetStart(), at + 1);
        }
        auto added = NewSentence();
        PlaceSentenceMarkers(*added, s + 1, ends[0], t + 1, ends[1]);
        InsertSentence(a + 1, std::move(added));
    }
    Tell(&SentenceDatabaseWatcher::SentencesInserted, a + 1, 1);
    return a + 1;
}

// The split point in the target is its end, so the whole translation stays with the first part and
// the new sentence starts with an empty one.
int32_t SentenceDatabase::SplitAtSource(size_t srcOffset) {
    return SplitSentenceAt(srcOffset, GetSentence(FindSentenceAtSrcOffset(srcOffset)).GetTrgEnd());
}

// Takes sentence `index` out of the list and gives its text to the next sentence, or to the
// previous one when it is the last. There must be at least two sentences, which both callers check
// first.
void SentenceDatabase::Join(int32_t index) {
    ScopedFlag trackingOff(fTracking, false);
    const bool last = index + 1 == GetSentenceCount();
    for (bool source : {true, false}) {
        ChunkedArrayTextStore& store = GetTextStore(source);
        auto deleteSeparator = [&](int32_t i) {
            size_t start = 0;
            size_t end = 0;
            GetSentence(i).GetMarker(source).GetRange(&start, &end);
            // The last sentence's marker ends one past the text, where no separator stands; the
            // length test keeps it from being looked for there.
            if (end <= store.GetLength() && end > start && store.GetCharAt(end - 1) == u'\0') {
                store.Replace(end - 1, end, u"", 0);
            }
        };
        deleteSeparator(index);
        if (last) {
            deleteSeparator(index - 1);
            SentenceInfo::SentenceMarker& previous = GetSentence(index - 1).GetMarker(source);
            store.SetMarkerRange(&previous, previous.GetStart(), store.GetLength() + 1);
        } else {
            SentenceInfo::SentenceMarker& next = GetSentence(index + 1).GetMarker(source);
            // The next sentence is stretched back over the joined text, so its object survives and
            // moves down to `index`.
            store.SetMarkerRange(&next, GetSentence(index).GetStart(source), next.GetEnd());
        }
    }
    SentenceInfo& joined = GetSentence(index);
    fSrcStore.RemoveMarker(&joined.GetSrcMarker());
    fTrgStore.RemoveMarker(&joined.GetTrgMarker());
    EraseSentence(index);
}

void SentenceDatabase::RemoveSentenceBoundary(int32_t index) {
    if (index < 0 || index >= GetSentenceCount() || GetSentenceCount() < 2) {
        return;
    }
    Tell(&SentenceDatabaseWatcher::AboutToRemoveSentenceBoundaries, index, 1);
    Join(index);
    // After the join the text is at `index`, or one before it if the last was removed: of three
    // sentences, removing 2 leaves two, and the min gives 1.
    GetSentence(std::min(index, GetSentenceCount() - 1)).SetNeedsEndCheck(true);
    Tell(&SentenceDatabaseWatcher::SentenceBoundariesRemoved, index, 1);
}

void SentenceDatabase::MergeWithNext(int32_t index) {
    if (index < 0 || index + 1 >= GetSentenceCount()) {
        return;
    }
    SentenceInfo& first = GetSentence(index);
    const uint8_t a = first.GetFlags();
    const uint8_t b = GetSentence(index + 1).GetFlags();
    // Copied before Join, which destroys the first sentence. Its ranges still fit the merged text,
    // as that begins where the first did; the second's records would be shifted and are
    // overwritten below.
    std::vector<WordAlignmentRecord> records = first.GetWordRecords();
    std::vector<POSSettingItem> settings = first.GetPOSSettings();
    Join(index);

    using S = SentenceInfo;
    // These marks hold for the whole if either part had them, while using the source as
    // translation follows the first part alone. A part that still needs translating makes the
    // whole need it and marks its source as changed.
    uint8_t flags =
        (a | b) & (S::kNeedsEndCheck | S::kTranslatedByMachine | S::kPostEdited | S::kBookmarked);
    flags |= a & S::kUseSourceAsTranslation;
    if (((a | b) & S::kNeedsTranslation) != 0) {
        flags |= S::kNeedsTranslation | S::kSourceChangedAfterTranslation;
    } else {
        flags |= (a | b) & S::kSourceChangedAfterTranslation;
    }
    // Hand-edited text is not given up for a new machine translation; the mark of a changed source
    // remains.
    if ((flags & S::kPostEdited) != 0) {
        flags &= ~S::kNeedsTranslation;
    }
    SentenceInfo& merged = GetSentence(index);
    // The surviving object is the second sentence's, so the second set of flags stays that of the
    // second sentence.
    merged.SetFlags(flags, merged.GetFlags2());
    merged.SetWordRecords(records);
    merged.SetPOSSettings(settings);
}

void SentenceDatabase::SetSentenceLengths(int32_t index, const std::vector<uint32_t>& lengths) {
    for (size_t k = 0; k < lengths.size() && index + static_cast<int32_t>(k) < GetSentenceCount();
         ++k) {
        const int32_t at = index + static_cast<int32_t>(k);
        // Each split makes the sentence the next length applies to. A sentence of 10 characters
        // with lengths 3, 3 and 4 has two splits, done in one step; the 4 then goes through
        // SetSentenceLength, which finds the end in place and clears the check.
        const size_t splits = SplitsWithin(at, lengths, k);
        if (splits >= 2) {
            SplitIntoLengths(at, {lengths.begin() + std::ptrdiff_t(k),
                                  lengths.begin() + std::ptrdiff_t(k + splits)});
            // One less than the splits, as the loop's own step adds the last.
            k += splits - 1;
        } else {
            SetSentenceLength(at, lengths[k]);
        }
    }
}

// How many of the lengths from `first` on each split sentence `index` in
// turn, with no merge: sentence by sentence they would split it there and
// leave the rest in the new one. Only a sentence without word records and
// settings is split so in one step.
size_t SentenceDatabase::SplitsWithin(int32_t index, const std::vector<uint32_t>& lengths,
                                      size_t first) const {
    const SentenceInfo& sentence = GetSentence(index);
    if (sentence.HasWordRecords() || sentence.HasPOSSettings()) {
        return 0;
    }
    const size_t room = sentence.GetSrcEnd() - sentence.GetSrcStart();
    size_t used = 0;
    size_t count = 0;
    for (size_t k = first; k < lengths.size() && lengths[k] > 0; ++k) {
        // A length that just reaches the sentence's end needs no split, and a longer one needs a
        // merge; both are left to SetSentenceLength. A zero length ends the run as well.
        if (used + lengths[k] >= room) {
            break;
        }
        used += lengths[k];
        ++count;
    }
    return count;
}

// What SetSentenceLength does for each length in turn: the pieces take the
// end check of the rest and all need translating.
void SentenceDatabase::SplitIntoLengths(int32_t index, const std::vector<uint32_t>& lengths) {
    const SentenceInfo& sentence = GetSentence(index);
    std::vector<size_t> srcOffsets;
    size_t end = sentence.GetSrcStart();
    for (uint32_t length : lengths) {
        end += length;
        srcOffsets.push_back(end);
    }
    // Every target split is at the end, so the first piece keeps the whole translation and the
    // others start empty.
    const std::vector<size_t> trgOffsets(lengths.size(), sentence.GetTrgEnd());
    SplitSentenceAtEach(index, srcOffsets, trgOffsets, [&](SentenceInfo& piece, size_t k) {
        const bool first = k == 0;
        // Only the last piece, the rest behind the final length, has an end that no length has
        // confirmed.
        piece.SetNeedsEndCheck(k == lengths.size());
        if (!first)
            piece.SetNeedsTranslation(true);
    });
}

// The offsets are those of the texts before any separator goes in, in rising order and within the
// sentence. `mark` is called for the shortened sentence with 0 and for the new pieces with 1 and
// up.
void SentenceDatabase::SplitSentenceAtEach(int32_t index, const std::vector<size_t>& srcOffsets,
                                           const std::vector<size_t>& trgOffsets,
                                           const std::function<void(SentenceInfo&, size_t)>& mark) {
    const size_t count = srcOffsets.size();
    if (count == 0 || trgOffsets.size() != count)
        return;
    Tell(&SentenceDatabaseWatcher::AboutToInsertSentences, index + 1, int32_t(count));
    SentenceInfo& sentence = GetSentence(index);
    {
        ScopedFlag trackingOff(fTracking, false);
        // Taken before the insertions, unlike in SplitSentenceAt, so the last piece adds `count`
        // to them below.
        const size_t srcEnd = sentence.GetSrcMarker().GetEnd();
        const size_t trgEnd = sentence.GetTrgMarker().GetEnd();
        {
            ScopedFlag splitting(fSplittingAtSeparators, true);
            InsertAtEach(fSrcStore, srcOffsets, u'\0');
            InsertAtEach(fTrgStore, trgOffsets, u'\0');
        }
        fSrcStore.SetMarkerRange(&sentence.GetSrcMarker(), sentence.GetSrcStart(),
                                 srcOffsets.front() + 1);
        fTrgStore.SetMarkerRange(&sentence.GetTrgMarker(), sentence.GetTrgStart(),
                                 trgOffsets.front() + 1);
        mark(sentence, 0);
        // Before the intakes, which put the markers into the trees before
        // the pieces may leave.
        std::vector<SentencePtr> added;
        added.reserve(count);
        MarkerIntake srcIntake(fSrcStore, &fSrcOwner, count);
        MarkerIntake trgIntake(fTrgStore, &fTrgOwner, count);
        // The separators before a piece's start are those of the pieces before it.
        for (size_t j = 1; j <= count; ++j) {
            const bool last = j == count;
            auto piece = NewSentence();
            // For 10 characters at 0 split at 3 and 6, the marker ended at 11. The first sentence
            // gets 0..4, piece 1 runs from 3 + 1 to 6 + 1 + 1, that is 4..8, and piece 2 from 6 +
            // 2 to 11 + 2, that is 8..13.
            srcIntake.Add(&piece->GetSrcMarker(), srcOffsets[j - 1] + j,
                          last ? srcEnd + count : srcOffsets[j] + j + 1);
            trgIntake.Add(&piece->GetTrgMarker(), trgOffsets[j - 1] + j,
                          last ? trgEnd + count : trgOffsets[j] + j + 1);
            // Called before CountIn, so that the tally takes in the flags the piece ends up with.
            mark(*piece, j);
            CountIn(*piece, index + int32_t(j));
            added.push_back(std::move(piece));
        }
        srcIntake.Finish();
        trgIntake.Finish();
        InsertSentences(index + 1, std::move(added));
    }
    Tell(&SentenceDatabaseWatcher::SentencesInserted, index + 1, int32_t(count));
}

// For texts that already hold their separators: no character changes, only markers and sentences
// are made. Does nothing unless there is exactly one sentence and both sides name equally many
// separators.
void SentenceDatabase::SplitAtSeparators(std::span<const uint32_t> srcSeparators,
                                         std::span<const uint32_t> trgSeparators,
                                         std::span<const uint8_t> flags,
                                         std::span<const uint8_t> flags2) {
    const size_t count = srcSeparators.size();
    if (count == 0 || trgSeparators.size() != count || GetSentenceCount() != 1)
        return;
    for (bool source : {true, false}) {
        const std::span<const uint32_t> separators = source ? srcSeparators : trgSeparators;
        // Positions must rise strictly and lie within the text. The pair 4, 4 is refused like 5,
        // 4, as a sentence's range holds at least its separator.
        if (std::adjacent_find(separators.begin(), separators.end(), std::greater_equal<>()) !=
                separators.end() ||
            separators.back() >= GetTextStore(source).GetLength())
            throw std::out_of_range("SentenceDatabase::SplitAtSeparators");
    }
    CommitUndo();
    Tell(&SentenceDatabaseWatcher::AboutToInsertSentences, 1, int32_t(count));
    {
        ScopedFlag trackingOff(fTracking, false);
        SentenceInfo& first = GetSentence(0);
        const size_t srcStart = first.GetSrcMarker().GetStart();
        const size_t trgStart = first.GetTrgMarker().GetStart();
        const size_t srcEnd = first.GetSrcMarker().GetEnd();
        const size_t trgEnd = first.GetTrgMarker().GetEnd();
        // Taken out so that the first sentence's markers go in again through the intakes, ahead of
        // the others and in text order.
        fSrcStore.RemoveMarker(&first.GetSrcMarker());
        fTrgStore.RemoveMarker(&first.GetTrgMarker());
        // Sentence markers never change the look of the text.
        MarkerIntake srcIntake(fSrcStore, &fSrcOwner, SIZE_MAX, true);
        MarkerIntake trgIntake(fTrgStore, &fTrgOwner, SIZE_MAX, true);
        srcIntake.Add(&first.GetSrcMarker(), srcStart, size_t(srcSeparators[0]) + 1);
        trgIntake.Add(&first.GetTrgMarker(), trgStart, size_t(trgSeparators[0]) + 1);
        fSentences.reserve(count + 1);
        // Each sentence is made and its markers taken in while it is at
        // hand: a long document's sentences are more than the caches hold.
        // They lie side by side, in the order they are made and read.
        // Their flags are counted from the stored ones, all at once.
        std::byte* const places = static_cast<std::byte*>(fPool.TakeRun(count));
        const size_t placeSize = fPool.PlaceSize();
        for (size_t j = 1; j <= count; ++j) {
            const bool last = j == count;
            SentencePtr sentence(SentencePool::NewInRun(places + (j - 1) * placeSize, *this,
                                                        j < flags.size() ? flags[j] : 0,
                                                        j < flags2.size() ? flags2[j] : 0));
            MarkCounted(*sentence, int32_t(j));
            // A sentence starts behind the separator before it and ends behind its own. For "AB",
            // zero, "CD", zero, "E" the separators are 2 and 5, and the ranges are 0..3, 3..6 and
            // 6..8.
            srcIntake.Add(&sentence->GetSrcMarker(), size_t(srcSeparators[j - 1]) + 1,
                          last ? srcEnd : size_t(srcSeparators[j]) + 1);
            trgIntake.Add(&sentence->GetTrgMarker(), size_t(trgSeparators[j - 1]) + 1,
                          last ? trgEnd : size_t(trgSeparators[j]) + 1);
            fSentences.push_back(std::move(sentence));
        }
        srcIntake.Finish();
        trgIntake.Finish();
        // Entry 0 stands for the first sentence, which was counted when it was made, so it is left
        // out. The min keeps subspan within bounds when no flags are given.
        fTally.AddAtEnd(flags.subspan(std::min<size_t>(flags.size(), 1)), 1, int32_t(count));
    }
    Tell(&SentenceDatabaseWatcher::SentencesInserted, 1, int32_t(count));
}

// Makes the sentence end `length` characters after its start. With sentences of 3 and 4
// characters, a length of 5 merges them into 7, then splits at 5 and leaves 5 and 2. The rest is
// marked for an end check and for translating.
void SentenceDatabase::SetSentenceLength(int32_t index, uint32_t length) {
    const size_t e = GetSentence(index).GetSrcStart() + length;
    auto hasNext = [&] { return index + 1 < GetSentenceCount(); };
    // A length beyond the text merges only as long as there is a sentence to merge.
    while (GetSentence(index).GetSrcEnd() < e && hasNext()) {
        MergeWithNext(index);
    }
    while (GetSentence(index).GetSrcEnd() <= e && GetSentence(index).IsSrcEmpty() && hasNext()) {
        MergeWithNext(index);
    }
    // The sentence ends where asked, or there was nothing left to merge: no split is needed.
    if (GetSentence(index).GetSrcEnd() <= e) {
        GetSentence(index).SetNeedsEndCheck(false);
        return;
    }
    int32_t added = SplitAtSource(e);
    GetSentence(index).SetNeedsEndCheck(false);
    GetSentence(added).SetNeedsEndCheck(true);
    GetSentence(added).SetNeedsTranslation(true);
}

void SentenceDatabase::PutTranslation(int32_t index, std::u16string_view text,
                                      const std::vector<WordAlignmentRecord>& records) {
    // Text and records are copied, since PutTranslations works on translations it may take the
    // records out of.
    MachineTranslation translation{index, std::u16string(text), records};
    PutTranslations({&translation, 1});
}

void SentenceDatabase::PutTranslations(std::span<MachineTranslation> translations) {
    if (translations.empty()) {
        return;
    }
    ScopedFlag internal(fInternalChange, true);
    size_t first = 0;
    while (first < translations.size()) {
        // Gathers neighbours into runs: indexes 4, 5, 6 and 9 make one run of three and one of a
        // single sentence. A repeated or falling index begins a new run.
        size_t end = first + 1;
        while (end < translations.size() &&
               translations[end].index == translations[end - 1].index + 1) {
            ++end;
        }
        PutConsecutiveTranslations(translations.subspan(first, end - first));
        first = end;
    }
}

void SentenceDatabase::PutConsecutiveTranslations(std::span<MachineTranslation> run) {
    bool sound = true;
    for (const MachineTranslation& translation : run) {
        // The call stands on the left of &&, so each sentence is repaired even after one was found
        // unsound. Repairs come before the edits are gathered, because they may change the texts
        // the edits refer to.
        sound = RepairBeforeWriting(translation.index, translation.text) && sound;
    }
    std::vector<RangeReplacement> edits;
    edits.reserve(run.size());
    int32_t firstEdited = -1;
    int32_t lastEdited = -1;
    for (const MachineTranslation& translation : run) {
        const SentenceInfo& sentence = GetSentence(translation.index);
        const SentenceInfo::SentenceMarker& marker = sentence.GetTrgMarker();
        if (auto edit = sentence.TextReplacement(marker, 0, marker.GetLength(), translation.text)) {
            edits.push_back(*edit);
            firstEdited = firstEdited < 0 ? translation.index : firstEdited;
            lastEdited = translation.index;
        }
    }
    if (!edits.empty()) {
        // The range told reaches from the first edit to the last and takes in unchanged sentences
        // between them: edits at 5 and 7 are told as 5 with a count of 3. Without any edit nothing
        // is told, yet words and flags are still set below.
        const int32_t count = lastEdited - firstEdited + 1;
        Tell(&SentenceDatabaseWatcher::AboutToEditSentences, firstEdited, count);
        {
            ScopedFlag together(fEditingTogether, true);
            // Sound sentences stay sound: nothing to look over afterwards.
            ScopedFlag noRepair(fWritingSound, sound);
            ReplaceAtEach(fTrgStore, edits);
        }
        Tell(&SentenceDatabaseWatcher::SentencesEdited, firstEdited, count);
    }
    // The words of the whole run go into each store together.
    std::vector<MarkerPlacement> placements[2];
    // Borrows the member's vectors for their capacity and leaves it empty ones meanwhile; they go
    // back cleared at the end.
    std::swap(placements, fWordPlacements);
    using S = SentenceInfo;
    for (MachineTranslation& translation : run) {
        SentenceInfo& sentence = GetSentence(translation.index);
        // Only now that the new text is in the store do the word positions have something to refer
        // to.
        sentence.TakeWordRecords(translation.records, placements);
        // The sentence now counts as machine translated and up to date, whatever its state was;
        // its other flags stay.
        sentence.SetFlags(
            (sentence.GetFlags() | S::kTranslatedByMachine) &
                ~(S::kPostEdited | S::kNeedsTranslation | S::kSourceChangedAfterTranslation),
            sentence.GetFlags2());
    }
    AddWordMarkers(placements);
    for (std::vector<MarkerPlacement>& list : placements) {
        list.clear();
    }
    std::swap(placements, fWordPlacements);
}

void SentenceDatabase::CommitUndo() {
    fSrcUndo.Commit();
    fTrgUndo.Commit();
}
