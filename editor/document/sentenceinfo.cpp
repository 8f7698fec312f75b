/*
 * Reads and edits the text, flags, word records and part-of-speech settings of one sentence
 * through its two range markers. Text calls turn sentence offsets into store positions, clip them
 * to the store and stop at the separating NUL. Word records are held in one of two forms: a mark
 * into the database's kept block, or packed records in the extras, placed by one marker for each
 * side that has ranges. Taking on records in either form first drops what was there. Markers that
 * go are handed to the database's removal schedule, and flag changes pass through one method so
 * that the database can follow them.
 */
#include "editor/document/sentenceinfo.h"

#include "editor/document/findnul.h"
#include "editor/document/sentencedatabase.h"
#include "editor/document/sentenceinfomarkers.h"
#include "platform/led/chunkedarraytextstore.h"

#include <algorithm>
#include <type_traits>

namespace {

// Just these four characters count, so a no-break space, for one, ends the leading run.
bool IsLeadingSpace(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

// Keeps what lies before the first NUL: "ab", NUL, "cd" becomes "ab".
std::u16string CutAtNul(std::u16string text) {
    text.resize(FindNul(text.data(), text.size()));
    return text;
}

} // namespace

// A long document has a hundred thousand sentences or more, made as it opens.
static_assert(sizeof(SentenceInfo) <= 3 * 64, "a sentence takes no more than three cache lines");

// The flags are stored without telling the database: fCounted is still false, so the sentence is
// in no tally yet.
SentenceInfo::SentenceInfo(SentenceDatabase& owner, uint8_t flags, uint8_t flags2)
    : fOwner(owner), fFlags(flags), fFlags2(flags2 & kManualEnd) {}

SentenceInfo::SentenceInfo(SentenceDatabase& owner, uint8_t flags, uint8_t flags2,
                           Marker::CountedByMaker counted)
    : fOwner(owner), fFlags(flags), fFlags2(flags2 & kManualEnd), fSrcMarker(*this, counted),
      fTrgMarker(*this, counted) {}

// The kept block is dropped first because a sentence can have one without having extras, and the
// early return would otherwise leave the database counting it.
SentenceInfo::~SentenceInfo() {
    DropKeptWords();
    if (fExtras == nullptr) {
        return;
    }
    // Scheduling and removal both happen here, while the sentence the markers refer to still
    // exists.
    ScheduleMarkersRemoval();
    fOwner.RemoveScheduledMarkers();
}

// Sets the mark directly instead of calling DropKeptWords, which would call the database.
size_t SentenceInfo::Abandon() {
    // The database forgot its kept records at once.
    fKeptWords = KeptWordRecords::kNone;
    // Starts from the two range markers. With both word markers present the result is 4, however
    // many settings there are, since the settings' markers are deleted here with the extras.
    size_t undeleted = 2;
    if (fExtras == nullptr) {
        return undeleted;
    }
    for (auto& marker : fExtras->fWordMarkers) {
        undeleted += marker != nullptr;
        // Its place goes with the database's blocks.
        (void)marker.release();
    }
    for (auto& marker : fExtras->fPOSMarkers) {
        marker->Abandon();
    }
    fExtras.reset();
    return undeleted;
}

size_t SentenceInfo::CountMarkers() const {
    if (fExtras == nullptr) {
        return 0;
    }
    return fExtras->fPOSMarkers.size() + (fExtras->fWordMarkers[0] != nullptr) +
           (fExtras->fWordMarkers[1] != nullptr);
}

// Without extras this returns before the word part, so a kept block stays; the destructor drops it
// beforehand for that reason.
void SentenceInfo::ScheduleMarkersRemoval() {
    if (fExtras == nullptr) {
        return;
    }
    for (auto& marker : fExtras->fPOSMarkers) {
        fOwner.ScheduleMarkerRemoval(std::move(marker), true);
    }
    fExtras->fPOSMarkers.clear();
    ScheduleWordMarkersRemoval();
}

SentenceInfo::Extras& SentenceInfo::GetExtras() {
    if (fExtras == nullptr) {
        fExtras = std::make_unique<Extras>();
    }
    return *fExtras;
}

ChunkedArrayTextStore& SentenceInfo::Store(bool source) const {
    return fOwner.GetTextStore(source);
}

size_t SentenceInfo::GetStart(bool source) const {
    return GetMarker(source).GetStart();
}

// With a store of "ab", NUL, "cd" (length 5), the first marker [0, 3) ends in the NUL and gives 2.
// The last marker [3, 6) is clipped to 5, finds 'd' before it and gives 5.
size_t SentenceInfo::GetEnd(bool source) const {
    size_t start = 0;
    size_t end = 0;
    GetMarker(source).GetRange(&start, &end);
    end = std::min(end, Store(source).GetLength());
    if (end > start && Store(source).GetCharAt(end - 1) == u'\0') {
        --end;
    }
    return end;
}

std::u16string SentenceInfo::GetText(bool source) const {
    size_t start = 0;
    size_t end = 0;
    GetMarker(source).GetRange(&start, &end);
    end = std::min(end, Store(source).GetLength());
    // An empty last sentence starts at the store's end, where clipping leaves no range to read.
    return start < end ? CutAtNul(Store(source).GetText(start, end)) : std::u16string();
}

size_t SentenceInfo::GetTextLength(bool source) const {
    size_t start = 0;
    size_t end = 0;
    GetMarker(source).GetRange(&start, &end);
    end = std::min(end, Store(source).GetLength());
    // Read where the store keeps it, up to the first NUL.
    size_t length = 0;
    Store(source).VisitText(start, end, [&](const char16_t* units, size_t count) {
        const size_t nul = FindNul(units, count);
        length += nul;
        // Goes on to the next piece only while this one held no NUL.
        return nul == count;
    });
    return length;
}

// The range is clipped to the store, not to the sentence; the cut at the NUL is what keeps it out
// of the next one. The offset must therefore not pass this sentence's separator.
std::u16string SentenceInfo::GetSubText(bool source, size_t offset, size_t length) const {
    size_t limit = Store(source).GetLength();
    size_t from = std::min(GetStart(source) + offset, limit);
    size_t to = std::min(from + length, limit);
    return CutAtNul(Store(source).GetText(from, to));
}

// The start is compared with the store's length first, so that no character is read at or past the
// end.
bool SentenceInfo::IsEmpty(bool source) const {
    size_t start = GetStart(source);
    return start >= Store(source).GetLength() || GetEnd(source) <= start ||
           Store(source).GetCharAt(start) == u'\0';
}

size_t SentenceInfo::GetLeadingSpaceCount(bool source) const {
    std::u16string text = GetText(source);
    return static_cast<size_t>(std::find_if_not(text.begin(), text.end(), IsLeadingSpace) -
                               text.begin());
}

std::u16string SentenceInfo::GetTextWithoutLeadingSpace(bool source) const {
    return GetText(source).substr(GetLeadingSpaceCount(source));
}

// Works out the edit in store positions without making it. For "abc" at 10 with marker [10, 14), a
// `to` of 4 reaches 14 and is drawn back to 13, before the separator.
std::optional<RangeReplacement> SentenceInfo::TextReplacement(const SentenceMarker& marker,
                                                              size_t from, size_t to,
                                                              std::u16string_view text) const {
    const ChunkedArrayTextStore& store = Store(marker.IsSource());
    size_t start = 0;
    size_t end = 0;
    marker.GetRange(&start, &end);
    size_t absoluteTo = start + to;
    if (absoluteTo >= end && end > start) {
        absoluteTo = end - 1; // never the separator (nor one past the store's end)
    }
    absoluteTo = std::min(absoluteTo, store.GetLength());
    // Clipped to the end of the range, so a `from` beyond it becomes an insertion there and the
    // range is never reversed.
    size_t absoluteFrom = std::min(start + from, absoluteTo);
    // The lengths are compared first, so text is copied from the store only when it could be
    // equal.
    if (absoluteTo - absoluteFrom == text.size() &&
        store.GetText(absoluteFrom, absoluteTo) == text) {
        return std::nullopt;
    }
    return RangeReplacement{absoluteFrom, absoluteTo, text};
}

void SentenceInfo::ReplaceText(const SentenceMarker& marker, size_t from, size_t to,
                               std::u16string_view text) {
    if (const auto edit = TextReplacement(marker, from, to, text)) {
        Store(marker.IsSource()).Replace(edit->from, edit->to, edit->text);
    }
}

void SentenceInfo::SetTrgTextAndWords(std::u16string_view text,
                                      const std::vector<WordAlignmentRecord>& records) {
    // The marker's length takes in the separator, which TextReplacement leaves alone.
    ReplaceText(fTrgMarker, 0, fTrgMarker.GetLength(), text);
    // The records come after the text because their ranges describe the new text, and their
    // markers are placed by the store as it now stands.
    SetWordRecords(records);
}

// Kept records are decoded into a temporary on each call and stay kept; their ranges already count
// from the sentence start, hence the zero shifts. Otherwise the packed ranges are moved by the
// shifts of their markers.
std::vector<WordAlignmentRecord> SentenceInfo::GetWordRecords() const {
    if (PackedWordRecords kept; DecodeKeptWords(kept)) {
        const int64_t fromStart[2] = {0, 0};
        return kept.Unpack(fromStart);
    }
    int64_t shifts[2];
    const PackedWordRecords* words = PeekWordRecords(shifts);
    return words != nullptr ? words->Unpack(shifts) : std::vector<WordAlignmentRecord>();
}

const PackedWordRecords* SentenceInfo::PeekWordRecords(int64_t shifts[2]) const {
    if (fExtras == nullptr || fExtras->fWords.empty()) {
        return nullptr;
    }
    for (bool source : {false, true}) {
        const DictSourceInfoMarker* marker = fExtras->fWordMarkers[source].get();
        // Records whose markers the database has yet to take in (a
        // workspace being read) have no place yet.
        if (marker != nullptr && marker->PeekAtTextStore() == nullptr) {
            return nullptr;
        }
        // Index 0 is the translation, 1 the source. A marker at 104 in a sentence starting at 100
        // gives 4, so a range stored at 2 lies at 6 in the sentence. Text inserted before the
        // marker thus changes the shift, not the stored ranges.
        shifts[source] =
            marker != nullptr ? int64_t(marker->GetStart()) - int64_t(GetStart(source)) : 0;
    }
    return &fExtras->fWords;
}

template <class Records>
void SentenceInfo::PlaceWordRecords(Records& records,
                                    std::vector<MarkerPlacement> (&placements)[2]) {
    // Done before the test for empty records, so an empty list clears what the sentence had, a
    // kept block included.
    ScheduleWordMarkersRemoval();
    if (records.empty()) {
        return;
    }
    // Ranges that do not fit in the store are left out rather than refused.
    size_t lengths[2];
    // The room is measured to the store's end: a sentence at 10 in a store of 50 has 40. The inner
    // minimum keeps a start past the store from wrapping around and gives 0.
    for (bool source : {false, true}) {
        lengths[source] =
            Store(source).GetLength() - std::min(GetStart(source), Store(source).GetLength());
    }
    size_t bases[2];
    PackedWordRecords::Extent extents[2];
    GetExtras().fWords.Assign(records, lengths, bases, extents);
    // SetWordRecords passes const records, which keep their entries; TakeWordRecords passes ones
    // that give them up.
    if constexpr (!std::is_const_v<Records>) {
        for (WordAlignmentRecord& record : records) {
            record.TakeSharedEntry();
        }
    }
    PlaceWordMarkers(bases, extents, placements);
}

// Needs the extras to exist and the former word markers to be gone. A side without ranges keeps a
// null marker, which PeekWordRecords reads as shift 0.
void SentenceInfo::PlaceWordMarkers(const size_t bases[2],
                                    const PackedWordRecords::Extent extents[2],
                                    std::vector<MarkerPlacement> (&placements)[2]) {
    for (bool source : {false, true}) {
        const PackedWordRecords::Extent& extent = extents[source];
        if (!extent.any) {
            continue;
        }
        std::unique_ptr<DictSourceInfoMarker>& marker = fExtras->fWordMarkers[source];
        marker = DictSourceInfoMarker::Make(*this);
        const size_t start = GetStart(source) + bases[source];
        // With the sentence at 100, a base of 4 and a last of 9, the marker covers [104, 113). The
        // extras own it; the placement only points to it, so the records must not be replaced
        // before the database has taken it in.
        placements[source].push_back({marker.get(), start, start + extent.last});
    }
}

void SentenceInfo::SetWordRecords(const std::vector<WordAlignmentRecord>& records) {
    std::vector<MarkerPlacement> placements[2];
    PlaceWordRecords(records, placements);
    fOwner.AddWordMarkers(placements);
}

void SentenceInfo::TakeWordRecords(std::vector<WordAlignmentRecord>& records,
                                   std::vector<MarkerPlacement> (&placements)[2]) {
    PlaceWordRecords(records, placements);
}

void SentenceInfo::TakeWordRecords(PackedWordRecords& records, const size_t bases[2],
                                   const PackedWordRecords::Extent extents[2],
                                   std::vector<MarkerPlacement> (&placements)[2]) {
    ScheduleWordMarkersRemoval();
    if (records.empty()) {
        return;
    }
    // Swapped to avoid a copy. The caller's object then holds the sentence's former records, hence
    // the clear.
    std::swap(GetExtras().fWords, records);
    records.clear();
    PlaceWordMarkers(bases, extents, placements);
}

void SentenceInfo::KeepWordRecords(uint32_t mark) {
    // Drops an earlier kept block too, so each KeptWordsAdded is matched by one KeptWordsDropped.
    // The mark must not be kNone, which would be added but never dropped.
    ScheduleWordMarkersRemoval();
    fKeptWords = mark;
    fOwner.KeptWordsAdded();
}

bool SentenceInfo::PeekKeptWords(uint32_t& mark, size_t lengths[2]) const {
    if (fKeptWords == KeptWordRecords::kNone) {
        return false;
    }
    mark = fKeptWords;
    // No edit reached the sentence since the block was checked: its
    // records lie as they lay then.
    lengths[0] = lengths[1] = 0;
    // A verbatim block is decoded without the text lengths, so the texts are not measured for it.
    if (!KeptWordRecords::IsVerbatim(fKeptWords)) {
        lengths[0] = GetTextLength(false);
        lengths[1] = GetTextLength(true);
    }
    return true;
}

bool SentenceInfo::DecodeKeptWords(PackedWordRecords& into) const {
    uint32_t mark;
    size_t lengths[2];
    if (!PeekKeptWords(mark, lengths)) {
        return false;
    }
    fOwner.GetKeptWordRecords()->Decode(mark, lengths, into);
    return true;
}

void SentenceInfo::TakeUpKeptWords(std::vector<MarkerPlacement> (&placements)[2]) {
    PackedWordRecords records;
    if (!DecodeKeptWords(records)) {
        return;
    }
    // Only after decoding, which needs the mark that this clears.
    DropKeptWords();
    size_t bases[2];
    PackedWordRecords::Extent extents[2];
    records.Rebase(bases, extents);
    TakeWordRecords(records, bases, extents, placements);
}

// Tells the database only when there was a mark, so repeated calls do not count a drop twice.
void SentenceInfo::DropKeptWords() {
    if (fKeptWords != KeptWordRecords::kNone) {
        fKeptWords = KeptWordRecords::kNone;
        fOwner.KeptWordsDropped();
    }
}

// Does nothing for a side without a marker, as when the records are still kept undecoded.
void SentenceInfo::ApplyWordEdit(bool source, const UpdateInfo& updateInfo, bool heard) {
    if (fExtras == nullptr) {
        return;
    }
    DictSourceInfoMarker* marker = fExtras->fWordMarkers[source].get();
    if (marker == nullptr) {
        return;
    }
    size_t startBefore = 0;
    switch (fOwner.TakeWordEdit(marker, updateInfo, heard, &startBefore)) {
    case SentenceDatabase::WordEdit::kNone:
        return;
    case SentenceDatabase::WordEdit::kKnown:
        // Only the user's edits (tracked) take a word's alignment away.
        fExtras->fWords.ApplyEdit(source, updateInfo, startBefore, marker->GetStart(),
                                  fOwner.IsTracking());
        break;
    case SentenceDatabase::WordEdit::kUnknown:
        // Where the ranges went cannot be told: none is kept wrong.
        fExtras->fWords.clear();
        break;
    }
    // Once no records are left, the markers on both sides have nothing to place and go too.
    if (fExtras->fWords.empty()) {
        ScheduleWordMarkersRemoval();
    }
}

std::vector<POSSettingItem> SentenceInfo::GetPOSSettings() const {
    std::vector<POSSettingItem> items;
    // Most sentences have none: their start is not looked up.
    if (fExtras == nullptr || fExtras->fPOSMarkers.empty()) {
        return items;
    }
    size_t sentenceStart = GetSrcStart();
    for (const auto& marker : fExtras->fPOSMarkers) {
        // Taken from where the marker lies now, so edits are followed: a marker at 205 in a
        // sentence at 200 gives 5.
        items.push_back({static_cast<uint32_t>(marker->GetStart() - sentenceStart),
                         static_cast<uint32_t>(marker->GetLength()), marker->GetName()});
    }
    return items;
}

void SentenceInfo::SetPOSSettings(const std::vector<POSSettingItem>& items) {
    // Clearing settings that were never there should not allocate the extras.
    if (fExtras == nullptr && items.empty()) {
        return;
    }
    std::vector<std::unique_ptr<POSSettingInfoMarker>>& markers = GetExtras().fPOSMarkers;
    for (auto& marker : markers) {
        fOwner.ScheduleMarkerRemoval(std::move(marker), true);
    }
    markers.clear();
    ChunkedArrayTextStore& store = Store(true);
    size_t sentenceStart = GetSrcStart();
    for (const POSSettingItem& item : items) {
        size_t start = sentenceStart + item.Start;
        // Items that run past the store are left out: in a store of 50, a sentence at 40 with
        // start 8 and length 3 would end at 51.
        if (start + item.Length > store.GetLength()) {
            continue;
        }
        auto marker = std::make_unique<POSSettingInfoMarker>(*this, item.name);
        store.AddMarker(marker.get(), start, item.Length, &fOwner.GetMarkerOwner(true));
        markers.push_back(std::move(marker));
    }
    fOwner.RemoveScheduledMarkers();
}

// Kept records count without being decoded, so this can be true while PeekWordRecords gives null.
bool SentenceInfo::HasWordRecords() const {
    return fKeptWords != KeptWordRecords::kNone || (fExtras != nullptr && !fExtras->fWords.empty());
}

bool SentenceInfo::HasPOSSettings() const {
    return fExtras != nullptr && !fExtras->fPOSMarkers.empty();
}

void SentenceInfo::ScheduleWordMarkersRemoval() {
    // Comes before the test for extras, since a sentence with kept records may have none.
    DropKeptWords();
    if (fExtras == nullptr) {
        return;
    }
    for (bool source : {false, true}) {
        if (std::unique_ptr<DictSourceInfoMarker>& marker = fExtras->fWordMarkers[source]) {
            // Must precede the next step, which moves the pointer out and leaves it null.
            fOwner.ForgetWordEdit(marker.get());
            fOwner.ScheduleMarkerRemoval(std::move(marker), source);
        }
    }
    // The ranges count from the markers' starts and mean nothing without them.
    fExtras->fWords.clear();
}

// Needs the extras to exist; a marker that is not among the settings is ignored.
void SentenceInfo::DropPOSMarker(const POSSettingInfoMarker* marker) {
    std::vector<std::unique_ptr<POSSettingInfoMarker>>& markers = fExtras->fPOSMarkers;
    auto it = std::find_if(markers.begin(), markers.end(),
                           [marker](const auto& m) { return m.get() == marker; });
    if (it != markers.end()) {
        // Moved out first, so that the erase destroys an empty pointer and not the marker.
        fOwner.ScheduleMarkerRemoval(std::move(*it), true);
        markers.erase(it);
    }
}

// The database hears of a change before it is stored, so during that call the sentence still shows
// its old flags. The second flags are not reported.
void SentenceInfo::ChangeFlags(uint8_t flags, uint8_t flags2) {
    if (fCounted && flags != fFlags)
        fOwner.SentenceFlagsChanged(fFlags, flags);
    fFlags = flags;
    fFlags2 = flags2;
}

void SentenceInfo::SetFlag(uint8_t bit, bool on) {
    ChangeFlags(on ? (fFlags | bit) : (fFlags & ~bit), fFlags2);
}

// Leaves kNeedsEndCheck as it is; the rule that a manual end clears it is applied in
// SetNeedsEndCheck.
void SentenceInfo::SetManualEnd(bool on) {
    ChangeFlags(fFlags, on ? (fFlags2 | kManualEnd) : (fFlags2 & ~kManualEnd));
}

// Takes only the manual end from `flags2` and keeps the sentence's other second bits: 0x03 passed
// over 0x00 stores 0x01.
void SentenceInfo::SetFlags(uint8_t flags, uint8_t flags2) {
    ChangeFlags(flags, (fFlags2 & ~kManualEnd) | (flags2 & kManualEnd));
}
