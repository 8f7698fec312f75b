#pragma once
// One sentence of a bilingual document: its range in the source store and in
// the translation store (as markers, so edits move them), its status flags,
// the user's part-of-speech settings and the word records of its translation.
//
// In both stores sentences follow one another, each but the last ending in
// one NUL separator that belongs to its range; the last has none and its
// marker reaches one past the end of the store. Sentence text never includes
// the separator. `source` arguments choose the side: true the source store.

#include "editor/document/keptwordrecords.h"
#include "editor/document/packedwordrecords.h"
#include "framework/possettingitem.h"
#include "framework/wordalignmentrecord.h"
#include "platform/led/marker.h"
#include "platform/led/replaceateach.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ChunkedArrayTextStore;
class SentenceDatabase;
struct MarkerPlacement;

class SentenceInfo {
public:
    // The sentence's range on one side, kept in the sentence itself so that a
    // sentence costs one allocation. It passes edits on to the database,
    // except edits that start exactly at its own end: they belong to the next
    // sentence.
    class SentenceMarker : public Marker {
    public:
        explicit SentenceMarker(SentenceInfo& sentence) : fSentence(sentence) {}
        SentenceMarker(SentenceInfo& sentence, CountedByMaker counted)
            : Marker(counted), fSentence(sentence) {}
        SentenceInfo& GetSentence() const { return fSentence; }
        bool IsSource() const { return this == &fSentence.fSrcMarker; }

        // Guarded edits: failures other than the two sentence exceptions are
        // reported and become SilentErrorException.
        void AboutToUpdateText(const UpdateInfo& updateInfo) override;
        void DidUpdateText(const UpdateInfo& updateInfo) override;
        // The database cuts the sentences again where an undo or redo put
        // their separators back (SentenceDatabase::RecutRestoredSentences).
        bool RestoredByUndo() const override { return false; }

    private:
        bool IsIgnoredAfterwards(const UpdateInfo& updateInfo);
        // The edit last announced at this marker's end, forgotten.
        std::unique_ptr<UpdateInfo> TakeAnnouncedEdit();

        SentenceInfo& fSentence;
    };
    class POSSettingInfoMarker;
    class DictSourceInfoMarker;
    struct Extras;

    // Bits of the flags.
    static constexpr uint8_t kNeedsEndCheck = 0x01;
    static constexpr uint8_t kTranslatedByMachine = 0x02;
    static constexpr uint8_t kLocked = 0x04;
    static constexpr uint8_t kUseSourceAsTranslation = 0x08;
    static constexpr uint8_t kPostEdited = 0x10;
    static constexpr uint8_t kBookmarked = 0x20;
    static constexpr uint8_t kNeedsTranslation = 0x40;
    static constexpr uint8_t kSourceChangedAfterTranslation = 0x80;
    // Bit of the second flags.
    static constexpr uint8_t kManualEnd = 0x01;

    // Markers not yet in the stores; of `flags2` only the manual end counts.
    explicit SentenceInfo(SentenceDatabase& owner, uint8_t flags = kNeedsEndCheck,
                          uint8_t flags2 = 0);
    // The same with both markers counted by the maker (see Marker).
    SentenceInfo(SentenceDatabase& owner, uint8_t flags, uint8_t flags2,
                 Marker::CountedByMaker counted);
    // Removes its part-of-speech and word markers; the database removes the
    // two sentence markers before it deletes the record.
    ~SentenceInfo();
    // For a sentence whose stores forgot its markers at once (SentenceDatabase::
    // HandOverEverything) and whose place is freed with its pool's: frees what
    // else it holds, touching no store, database or word marker's place (those
    // go with the database's blocks). Returns how many of its markers are left
    // undeleted, the two of its range among them.
    size_t Abandon();
    SentenceInfo(const SentenceInfo&) = delete;
    SentenceInfo& operator=(const SentenceInfo&) = delete;

    SentenceDatabase& GetDatabase() const { return fOwner; }
    SentenceMarker& GetMarker(bool source) const { return source ? fSrcMarker : fTrgMarker; }
    SentenceMarker& GetSrcMarker() const { return GetMarker(true); }
    SentenceMarker& GetTrgMarker() const { return GetMarker(false); }

    size_t GetStart(bool source) const;
    // The end of the marker within the store, less a final separator.
    size_t GetEnd(bool source) const;
    // The text of the range within the store, up to its first NUL.
    std::u16string GetText(bool source) const;
    // The same for [start + offset, start + offset + length).
    std::u16string GetSubText(bool source, size_t offset, size_t length) const;
    // The length of GetText, without making it.
    size_t GetTextLength(bool source) const;
    bool IsEmpty(bool source) const;
    // TAB, LF, CR and space at the start of the text.
    size_t GetLeadingSpaceCount(bool source) const;
    std::u16string GetTextWithoutLeadingSpace(bool source) const;

    size_t GetSrcStart() const { return GetStart(true); }
    size_t GetTrgStart() const { return GetStart(false); }
    size_t GetSrcEnd() const { return GetEnd(true); }
    size_t GetTrgEnd() const { return GetEnd(false); }
    std::u16string GetSrcText() const { return GetText(true); }
    std::u16string GetTrgText() const { return GetText(false); }
    std::u16string GetSrcSubText(size_t offset, size_t length) const {
        return GetSubText(true, offset, length);
    }
    std::u16string GetTrgSubText(size_t offset, size_t length) const {
        return GetSubText(false, offset, length);
    }
    bool IsSrcEmpty() const { return IsEmpty(true); }
    bool IsTrgEmpty() const { return IsEmpty(false); }
    bool IsEmpty() const { return IsEmpty(true) && IsEmpty(false); }
    size_t GetSrcLeadingSpaceCount() const { return GetLeadingSpaceCount(true); }
    size_t GetTrgLeadingSpaceCount() const { return GetLeadingSpaceCount(false); }
    std::u16string GetSrcTextWithoutLeadingSpace() const {
        return GetTextWithoutLeadingSpace(true);
    }
    std::u16string GetTrgTextWithoutLeadingSpace() const {
        return GetTextWithoutLeadingSpace(false);
    }

    // Replaces [from, to) (relative to the sentence start on the marker's
    // side) by `text` when the text there differs; a `to` at the marker's end
    // stops before it, so the separator is never replaced.
    void ReplaceText(const SentenceMarker& marker, size_t from, size_t to,
                     std::u16string_view text);
    // The store's edit that ReplaceText makes; none when the text is there.
    std::optional<RangeReplacement> TextReplacement(const SentenceMarker& marker, size_t from,
                                                    size_t to, std::u16string_view text) const;
    void SetTrgTextAndWords(std::u16string_view text,
                            const std::vector<WordAlignmentRecord>& records);

    // Ranges relative to the sentence start on each side.
    std::vector<WordAlignmentRecord> GetWordRecords() const;
    void SetWordRecords(const std::vector<WordAlignmentRecord>& records);
    // SetWordRecords but for the stores: the new markers' places are added
    // to `placements` (translation, source), each side's after those there,
    // for the database to take in with other sentences'. The records'
    // entries are taken: the records are left without.
    void TakeWordRecords(std::vector<WordAlignmentRecord>& records,
                         std::vector<MarkerPlacement> (&placements)[2]);
    // The same for records packed already and rebased (`bases` and
    // `extents` as PackedWordRecords::Rebase gave them), their ranges lying
    // within the sentence's texts; `records` is left empty.
    void TakeWordRecords(PackedWordRecords& records, const size_t bases[2],
                         const PackedWordRecords::Extent extents[2],
                         std::vector<MarkerPlacement> (&placements)[2]);
    // The records as the sentence keeps them, null without any; `shifts`
    // gets how far each side's ranges (translation, source) count from the
    // sentence start: added to their starts, it gives GetWordRecords' ranges.
    // Null too while the records are kept undecoded (KeptWordsBlock).
    const PackedWordRecords* PeekWordRecords(int64_t shifts[2]) const;
    // The records of the database's kept block at `mark` (KeptWordRecords),
    // decoded when they are first asked for or the text is first edited.
    void KeepWordRecords(uint32_t mark);
    // While they are kept: where their block lies and the lengths of the
    // texts (translation, source) it is decoded against, and true.
    bool PeekKeptWords(uint32_t& mark, size_t lengths[2]) const;
    // While they are kept: appends them to `into` and is true.
    bool DecodeKeptWords(PackedWordRecords& into) const;
    // Decodes the kept records and makes their markers, as TakeWordRecords.
    void TakeUpKeptWords(std::vector<MarkerPlacement> (&placements)[2]);
    std::vector<POSSettingItem> GetPOSSettings() const;
    void SetPOSSettings(const std::vector<POSSettingItem>& items);
    bool HasWordRecords() const;
    bool HasPOSSettings() const;

    uint8_t GetFlags() const { return fFlags; }
    uint8_t GetFlags2() const { return fFlags2; }
    bool NeedsEndCheck() const { return (fFlags & kNeedsEndCheck) != 0; }
    bool IsTranslatedByMachine() const { return (fFlags & kTranslatedByMachine) != 0; }
    bool IsLocked() const { return (fFlags & kLocked) != 0; }
    bool UsesSourceAsTranslation() const { return (fFlags & kUseSourceAsTranslation) != 0; }
    bool IsPostEdited() const { return (fFlags & kPostEdited) != 0; }
    bool IsBookmarked() const { return (fFlags & kBookmarked) != 0; }
    bool NeedsTranslation() const { return (fFlags & kNeedsTranslation) != 0; }
    bool SourceChangedAfterTranslation() const {
        return (fFlags & kSourceChangedAfterTranslation) != 0;
    }
    bool HasManualEnd() const { return (fFlags2 & kManualEnd) != 0; }

    // With a manual end the bit is cleared even when `on` is true.
    void SetNeedsEndCheck(bool on) { SetFlag(kNeedsEndCheck, on && !HasManualEnd()); }
    void SetTranslatedByMachine(bool on) { SetFlag(kTranslatedByMachine, on); }
    void SetLocked(bool on) { SetFlag(kLocked, on); }
    void SetUseSourceAsTranslation(bool on) { SetFlag(kUseSourceAsTranslation, on); }
    void SetPostEdited(bool on) { SetFlag(kPostEdited, on); }
    void SetBookmarked(bool on) { SetFlag(kBookmarked, on); }
    void SetNeedsTranslation(bool on) { SetFlag(kNeedsTranslation, on); }
    void SetSourceChangedAfterTranslation(bool on) { SetFlag(kSourceChangedAfterTranslation, on); }
    void SetManualEnd(bool on);
    void SetFlags(uint8_t flags, uint8_t flags2);
    void CopyFlags(const SentenceInfo& other) { SetFlags(other.fFlags, other.fFlags2); }

private:
    friend class SentenceDatabase;

    // TakeWordRecords; const records keep their entries.
    template <class Records>
    void PlaceWordRecords(Records& records, std::vector<MarkerPlacement> (&placements)[2]);
    // Makes a word marker for each side with ranges, from the side's base
    // (its offset from the sentence start) over them.
    void PlaceWordMarkers(const size_t bases[2], const PackedWordRecords::Extent extents[2],
                          std::vector<MarkerPlacement> (&placements)[2]);
    // The edit the sentence's word marker on that side was told of is
    // applied to the ranges now (or was already); `heard`: the marker
    // itself heard of it, so it touched the marker.
    void ApplyWordEdit(bool source, const UpdateInfo& updateInfo, bool heard);
    void SetFlag(uint8_t bit, bool on);
    // Every change of the flags goes through here, so the database's tally
    // follows while the sentence is one of its sentences.
    void ChangeFlags(uint8_t flags, uint8_t flags2);
    ChunkedArrayTextStore& Store(bool source) const;
    void ScheduleWordMarkersRemoval();
    // Forgets the kept block, if any, telling the database.
    void DropKeptWords();
    // Its settings' and words' markers, all of them.
    size_t CountMarkers() const;
    void ScheduleMarkersRemoval();
    void DropPOSMarker(const POSSettingInfoMarker* marker);
    Extras& GetExtras();

    SentenceDatabase& fOwner;
    uint8_t fFlags;
    uint8_t fFlags2;
    bool fCounted = false;
    // Where the database last found the sentence; checked before it is used.
    mutable int32_t fIndexHint = -1;
    // The mark of the kept block of its records, KeptWordRecords::kNone
    // when they are not kept there.
    uint32_t fKeptWords = KeptWordRecords::kNone;
    // The store moves them through edits, whoever holds the sentence.
    mutable SentenceMarker fSrcMarker{*this};
    mutable SentenceMarker fTrgMarker{*this};
    // Null until the sentence first needs one.
    std::unique_ptr<Extras> fExtras;
};
