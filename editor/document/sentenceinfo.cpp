#include "editor/document/sentenceinfo.h"

#include "editor/document/findnul.h"
#include "editor/document/sentencedatabase.h"
#include "editor/document/sentenceinfomarkers.h"
#include "platform/led/chunkedarraytextstore.h"

#include <algorithm>
#include <type_traits>

namespace {

bool IsLeadingSpace(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

std::u16string CutAtNul(std::u16string text) {
    text.resize(FindNul(text.data(), text.size()));
    return text;
}

} // namespace

// A long document has a hundred thousand sentences or more, made as it opens.
static_assert(sizeof(SentenceInfo) <= 3 * 64, "a sentence takes no more than three cache lines");

SentenceInfo::SentenceInfo(SentenceDatabase& owner, uint8_t flags, uint8_t flags2)
    : fOwner(owner), fFlags(flags), fFlags2(flags2 & kManualEnd) {}

SentenceInfo::SentenceInfo(SentenceDatabase& owner, uint8_t flags, uint8_t flags2,
                           Marker::CountedByMaker counted)
    : fOwner(owner), fFlags(flags), fFlags2(flags2 & kManualEnd), fSrcMarker(*this, counted),
      fTrgMarker(*this, counted) {}

SentenceInfo::~SentenceInfo() {
    if (fExtras == nullptr) {
        return;
    }
    ScheduleMarkersRemoval();
    fOwner.RemoveScheduledMarkers();
}

size_t SentenceInfo::Abandon() {
    size_t undeleted = 2;
    if (fExtras == nullptr) {
        return undeleted;
    }
    for (auto& marker : fExtras->fWordMarkers) {
        undeleted += marker != nullptr;
        (void)marker.release();
    }
    for (auto& marker : fExtras->fPOSMarkers) {
        marker->Abandon();
    }
    fExtras.reset();
    return undeleted;
}

size_t SentenceInfo::CountMarkers() const {
    return fExtras == nullptr ? 0 : fExtras->fWordMarkers.size() + fExtras->fPOSMarkers.size();
}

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
        return nul == count;
    });
    return length;
}

std::u16string SentenceInfo::GetSubText(bool source, size_t offset, size_t length) const {
    size_t limit = Store(source).GetLength();
    size_t from = std::min(GetStart(source) + offset, limit);
    size_t to = std::min(from + length, limit);
    return CutAtNul(Store(source).GetText(from, to));
}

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
    size_t absoluteFrom = std::min(start + from, absoluteTo);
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
    ReplaceText(fTrgMarker, 0, fTrgMarker.GetLength(), text);
    SetWordRecords(records);
}

std::vector<WordAlignmentRecord> SentenceInfo::GetWordRecords() const {
    std::vector<WordAlignmentRecord> records;
    if (fExtras == nullptr) {
        return records;
    }
    const std::vector<std::unique_ptr<DictSourceInfoMarker>>& markers = fExtras->fWordMarkers;
    records.reserve(fExtras->fWordRecords.size());
    auto rangesOf = [&markers](uint32_t first, uint32_t count, size_t sentenceStart) {
        std::vector<WordRange> ranges;
        ranges.reserve(count);
        for (uint32_t i = first; i < first + count; ++i) {
            size_t start = 0;
            size_t end = 0;
            markers[i]->GetRange(&start, &end);
            ranges.push_back(
                {static_cast<uint32_t>(start - sentenceStart), static_cast<uint32_t>(end - start)});
        }
        return ranges;
    };
    for (const StoredWordRecord& record : fExtras->fWordRecords) {
        records.emplace_back(
            rangesOf(record.first, record.srcCount, GetSrcStart()),
            rangesOf(record.first + record.srcCount, record.trgCount, GetTrgStart()), record.entry);
    }
    return records;
}

template <class Records>
void SentenceInfo::PlaceWordRecords(Records& records,
                                    std::vector<MarkerPlacement> (&placements)[2]) {
    ScheduleWordMarkersRemoval();
    if (records.empty()) {
        return;
    }
    std::vector<StoredWordRecord>& stored = GetExtras().fWordRecords;
    std::vector<std::unique_ptr<DictSourceInfoMarker>>& markers = fExtras->fWordMarkers;
    // Ranges that do not fit in the store are left out rather than refused.
    // Each side's markers are kept in start order as they come (a few a
    // sentence), after those of the sentences placed before.
    const size_t starts[2] = {GetStart(false), GetStart(true)};
    const size_t lengths[2] = {Store(false).GetLength(), Store(true).GetLength()};
    const size_t firsts[2] = {placements[0].size(), placements[1].size()};
    auto place = [&](const std::vector<WordRange>& ranges, bool source) {
        std::vector<MarkerPlacement>& list = placements[source];
        uint32_t count = 0;
        for (const WordRange& range : ranges) {
            const size_t start = starts[source] + range.Start;
            if (start + range.Length > lengths[source]) {
                continue;
            }
            auto& marker = markers.emplace_back(DictSourceInfoMarker::Make(*this));
            // Most words come in the order of their text.
            const bool inOrder = list.size() == firsts[source] || list.back().start <= start;
            list.push_back({marker.get(), start, start + range.Length});
            if (!inOrder) {
                const auto after = std::upper_bound(
                    list.begin() + std::ptrdiff_t(firsts[source]), list.end() - 1, start,
                    [](size_t at, const MarkerPlacement& placed) { return at < placed.start; });
                std::rotate(after, list.end() - 1, list.end());
            }
            ++count;
        }
        return count;
    };
    size_t ranges = 0;
    for (const WordAlignmentRecord& given : records) {
        ranges += given.srcRanges.size() + given.trgRanges.size();
    }
    markers.reserve(ranges);
    stored.reserve(records.size());
    for (auto& given : records) {
        StoredWordRecord& record = stored.emplace_back();
        record.first = static_cast<uint32_t>(markers.size());
        if constexpr (std::is_const_v<Records>) {
            record.entry = given.GetSharedEntry();
        } else {
            record.entry = given.TakeSharedEntry();
        }
        record.srcCount = place(given.srcRanges, true);
        record.trgCount = place(given.trgRanges, false);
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

std::vector<POSSettingItem> SentenceInfo::GetPOSSettings() const {
    std::vector<POSSettingItem> items;
    // Most sentences have none: their start is not looked up.
    if (fExtras == nullptr || fExtras->fPOSMarkers.empty()) {
        return items;
    }
    size_t sentenceStart = GetSrcStart();
    for (const auto& marker : fExtras->fPOSMarkers) {
        items.push_back({static_cast<uint32_t>(marker->GetStart() - sentenceStart),
                         static_cast<uint32_t>(marker->GetLength()), marker->GetName()});
    }
    return items;
}

void SentenceInfo::SetPOSSettings(const std::vector<POSSettingItem>& items) {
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
        if (start + item.Length > store.GetLength()) {
            continue;
        }
        auto marker = std::make_unique<POSSettingInfoMarker>(*this, item.name);
        store.AddMarker(marker.get(), start, item.Length, &fOwner.GetMarkerOwner(true));
        markers.push_back(std::move(marker));
    }
    fOwner.RemoveScheduledMarkers();
}

bool SentenceInfo::HasWordRecords() const {
    return fExtras != nullptr && !fExtras->fWordRecords.empty();
}

bool SentenceInfo::HasPOSSettings() const {
    return fExtras != nullptr && !fExtras->fPOSMarkers.empty();
}

const StoredWordRecord* SentenceInfo::FindWordRecordByMarker(const Marker* marker) const {
    if (fExtras == nullptr) {
        return nullptr;
    }
    for (const StoredWordRecord& record : fExtras->fWordRecords) {
        const auto first = fExtras->fWordMarkers.begin() + record.first;
        const auto last = first + record.srcCount + record.trgCount;
        if (std::any_of(first, last, [marker](const auto& m) { return m.get() == marker; })) {
            return &record;
        }
    }
    return nullptr;
}

void SentenceInfo::ScheduleWordRecordRemoval(const StoredWordRecord& record) {
    for (uint32_t i = 0; i < record.srcCount + record.trgCount; ++i) {
        fOwner.ScheduleMarkerRemoval(std::move(fExtras->fWordMarkers[record.first + i]),
                                     i < record.srcCount);
    }
}

void SentenceInfo::ScheduleWordMarkersRemoval() {
    if (fExtras == nullptr) {
        return;
    }
    for (const StoredWordRecord& record : fExtras->fWordRecords) {
        ScheduleWordRecordRemoval(record);
    }
    fExtras->fWordRecords.clear();
    fExtras->fWordMarkers.clear();
}

void SentenceInfo::DropWordRecordHolding(const Marker* marker) {
    const StoredWordRecord* found = FindWordRecordByMarker(marker);
    if (found == nullptr) {
        return;
    }
    ScheduleWordRecordRemoval(*found);
    std::vector<StoredWordRecord>& stored = fExtras->fWordRecords;
    stored.erase(stored.begin() + (found - stored.data()));
}

void SentenceInfo::DropPOSMarker(const POSSettingInfoMarker* marker) {
    std::vector<std::unique_ptr<POSSettingInfoMarker>>& markers = fExtras->fPOSMarkers;
    auto it = std::find_if(markers.begin(), markers.end(),
                           [marker](const auto& m) { return m.get() == marker; });
    if (it != markers.end()) {
        fOwner.ScheduleMarkerRemoval(std::move(*it), true);
        markers.erase(it);
    }
}

void SentenceInfo::ChangeFlags(uint8_t flags, uint8_t flags2) {
    if (fCounted && flags != fFlags)
        fOwner.SentenceFlagsChanged(fFlags, flags);
    fFlags = flags;
    fFlags2 = flags2;
}

void SentenceInfo::SetFlag(uint8_t bit, bool on) {
    ChangeFlags(on ? (fFlags | bit) : (fFlags & ~bit), fFlags2);
}

void SentenceInfo::SetManualEnd(bool on) {
    ChangeFlags(fFlags, on ? (fFlags2 | kManualEnd) : (fFlags2 & ~kManualEnd));
}

void SentenceInfo::SetFlags(uint8_t flags, uint8_t flags2) {
    ChangeFlags(flags, (fFlags2 & ~kManualEnd) | (flags2 & kManualEnd));
}
