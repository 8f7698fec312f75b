#pragma once
// A bilingual document's text: a source store and a translation store and the
// ordered sentences pairing a range of one with a range of the other. It
// splits and merges sentences, keeps the NUL separators whole while the user
// edits, guards locked and post-edited sentences, books each edit in the
// sentence flags, writes machine translations, and tells its watchers about
// every change. User-interface thread only.

#include "editor/document/sentenceflagtally.h"
#include "editor/document/sentenceinfo.h"
#include "editor/document/sentencepool.h"
#include "framework/wordalignmentrecord.h"
#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/editedspan.h"
#include "platform/led/markerowner.h"
#include "platform/led/multilevelundocommandhandler.h"
#include "platform/led/slotpool.h"
#include "platform/led/styledatabase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class DocumentRemains;
class Marker;
class SentenceDatabaseUI;
class SentenceDatabaseWatcher;
class SentenceEndScanner;

// A machine translation of one sentence: its text and word records with
// ranges relative to the sentence's texts.
struct MachineTranslation {
    int32_t index = -1;
    std::u16string text;
    std::vector<WordAlignmentRecord> records;
};

class SentenceDatabase {
public:
    // Gives a sentence back to its database's pool.
    struct SentenceDeleter {
        void operator()(SentenceInfo* sentence) const;
    };
    using SentencePtr = std::unique_ptr<SentenceInfo, SentenceDeleter>;

    // The owner of every marker of the database in one store; after each edit
    // it removes and deletes the markers scheduled for removal.
    class HelperMarkerOwner : public MarkerOwner {
    public:
        HelperMarkerOwner(SentenceDatabase& database, bool source, ChunkedArrayTextStore& store)
            : fSource(source), fStore(store), fDatabase(database) {}
        // Sentences whose records are kept undecoded have them decoded
        // before the edit reaches them.
        void AboutToUpdateText(const UpdateInfo& updateInfo) override;
        void DidUpdateText(const UpdateInfo& updateInfo) override;
        ChunkedArrayTextStore* PeekAtTextStore() const override { return &fStore; }
        bool IsSource() const { return fSource; }
        // What the edits since the dirty sentences were last repaired touched.
        EditedSpan& GetEditedSpan() { return fEdited; }

    private:
        bool fSource;
        ChunkedArrayTextStore& fStore;
        SentenceDatabase& fDatabase;
        EditedSpan fEdited;
    };

    static constexpr size_t kUndoLevels = 3;
    static constexpr size_t kUndoCommands = 100;

    // One empty sentence whose markers cover [0, 1) of both empty stores.
    explicit SentenceDatabase(size_t chunkSize = ChunkedArrayTextStore::kDefaultChunkSize);
    ~SentenceDatabase();
    SentenceDatabase(const SentenceDatabase&) = delete;
    SentenceDatabase& operator=(const SentenceDatabase&) = delete;

    ChunkedArrayTextStore& GetTextStore(bool source) { return source ? fSrcStore : fTrgStore; }
    ChunkedArrayTextStore& GetSrcTextStore() { return fSrcStore; }
    ChunkedArrayTextStore& GetTrgTextStore() { return fTrgStore; }
    MultiLevelUndoCommandHandler& GetUndoHandler(bool source) {
        return source ? fSrcUndo : fTrgUndo;
    }
    HelperMarkerOwner& GetMarkerOwner(bool source) { return source ? fSrcOwner : fTrgOwner; }
    // The runs of style of each store, which the text panes show.
    StyleDatabase& GetStyleDatabase(bool source) { return source ? fSrcStyles : fTrgStyles; }

    int32_t GetSentenceCount() const { return static_cast<int32_t>(fSentences.size()); }
    SentenceInfo& GetSentence(int32_t index) const;

    void AddWatcher(SentenceDatabaseWatcher* watcher);
    void RemoveWatcher(SentenceDatabaseWatcher* watcher);
    // Not owned; null gives the defaults of SentenceDatabaseUI.
    void SetUserInterface(SentenceDatabaseUI* ui);
    // The engine's scanner for the end-of-sentence check; not owned, may be null.
    void SetEngine(SentenceEndScanner* engine) { fEngine = engine; }
    // Off while the database restructures the stores itself: then nothing is
    // guarded, booked or told to watchers (but SentenceEdited).
    bool IsTracking() const { return fTracking; }
    // While PutTranslations changes the texts of several sentences in one
    // edit: the watchers hear of them together afterwards.
    bool IsEditingTogether() const { return fEditingTogether; }
    // While separators go in to split a sentence: the text on either side
    // of them stays as it was, and the watchers hear of the new sentences.
    bool IsSplittingAtSeparators() const { return fSplittingAtSeparators; }

    // The sentence with start <= offset < end (the last one for the end of
    // the store).
    int32_t FindSentenceAtOffset(bool source, size_t offset) const;
    int32_t FindSentenceAtSrcOffset(size_t offset) const {
        return FindSentenceAtOffset(true, offset);
    }
    int32_t FindSentenceAtTrgOffset(size_t offset) const {
        return FindSentenceAtOffset(false, offset);
    }
    // The sentence whose marker on that side this is; -1 for any other marker.
    int32_t IndexOfSentenceMarker(const Marker* marker, bool source) const;
    // The same for a sentence's own marker, which the sentence markers ask
    // about at every edit they hear of.
    int32_t IndexOfOwnMarker(const SentenceInfo::SentenceMarker& marker, bool source) const;
    // The count when there is none.
    int32_t FirstSentenceNeedingEndCheck() const;
    int32_t NextSentenceNeedingTranslation(int32_t from) const;
    int32_t CountBookmarkedSentences() const { return fTally.Bookmarks(); }
    // Those that need a machine translation and are not locked.
    int32_t CountSentencesNeedingTranslation() const { return fTally.Translations(); }
    // From SentenceInfo, for its sentences.
    void SentenceFlagsChanged(uint8_t before, uint8_t after) { fTally.Change(before, after); }

    // Returns the index of the new sentence. Both offsets must lie within the
    // sentence that holds the source offset (its separator excluded):
    // std::out_of_range otherwise, with nothing changed.
    int32_t SplitSentenceAt(size_t srcOffset, size_t trgOffset);
    // Splits a sentence without word records or part-of-speech settings at
    // each pair of offsets (rising, inside it, in the texts as they are now)
    // in one edit of each store, as many SplitSentenceAt calls would; `mark`
    // sets the flags of the sentence (0) and of each piece (1 on) before the
    // watchers hear of them.
    void SplitSentenceAtEach(int32_t index, const std::vector<size_t>& srcOffsets,
                             const std::vector<size_t>& trgOffsets,
                             const std::function<void(SentenceInfo&, size_t)>& mark);
    // Splits the document's one sentence where the stores already hold the
    // separators: each sentence but the last ends just past the separator at
    // the same index of `srcSeparators` and `trgSeparators` (rising, within
    // the texts). Each sentence is made with its flags, counted and its
    // markers taken in while it is at hand: sentence j (from 1) gets
    // `flags[j]` and the manual end of `flags2[j]`, none past their ends.
    // Sentence 0 keeps its flags.
    void SplitAtSeparators(std::span<const uint32_t> srcSeparators,
                           std::span<const uint32_t> trgSeparators, std::span<const uint8_t> flags,
                           std::span<const uint8_t> flags2);
    // The new sentence gets an empty translation.
    int32_t SplitAtSource(size_t srcOffset);
    // Callers pass no last index; one is ignored.
    void MergeWithNext(int32_t index);
    void RemoveSentenceBoundary(int32_t index);
    // What RemoveSentenceBoundary does from the end until one sentence is
    // left, in one step, for a document that empties both texts next (before
    // anything reads them): the separators are left in the texts, inside the
    // one sentence left, for the emptying to take, so that a long document
    // empties without moving its text first.
    void DropAllSentenceBoundaries();
    // What DropAllSentenceBoundaries and then emptying both texts leave (one
    // empty sentence, flagged as they would leave it but for its lock and
    // edit mark, which the caller sets; no words, settings or style runs),
    // in one step, for a database whose stores nothing else sees (no pane):
    // the sentences, their markers and the texts are not taken apart but
    // handed over whole, to be freed later. The watchers hear of the
    // boundaries going and of the sentence's edits. Null, with nothing
    // changed, while anything else sees a store. Not during an edit.
    std::unique_ptr<DocumentRemains> HandOverEverything();
    // No pane or other owner of markers sees the stores.
    bool SeenOnlyByItself() const;
    const std::vector<SentenceDatabaseWatcher*>& GetWatchers() const { return fWatchers; }
    // Applies the sentence lengths the scanner found, from `index` on.
    void SetSentenceLengths(int32_t index, const std::vector<uint32_t>& lengths);
    void PutTranslation(int32_t index, std::u16string_view text,
                        const std::vector<WordAlignmentRecord>& records);
    // Each as PutTranslation, in order; the texts of consecutive sentences
    // go in with one edit of the target store, of which the watchers hear
    // once (AboutToEditSentences, SentencesEdited). The records' entries
    // move into the sentences: the records are left without entries.
    void PutTranslations(std::span<MachineTranslation> translations);

    // Give sentence `index` (both sides) one final separator and no other NUL.
    bool RepairSeparators(int32_t index);
    void MarkDirty(int32_t index);
    // Both first cut the sentences again where an undo or redo put text
    // back (RecutRestoredSentences).
    bool RepairDirtySentences();
    // Where an undo or redo put separators back into one side, the
    // sentences end at them again: a separator inside a sentence splits it
    // (the new sentences' other side empty), and a sentence that lost its
    // separator ends at the first one of the sentence after it, the empty
    // sentences between taking the next ones in turn. The other side's
    // text stays as it is; sentences left with no text of their own on the
    // restored side are merged with the next one. Whether any changed.
    bool RecutRestoredSentences();
    // Drops the undo history of both panes.
    void CommitUndo();

    // Whether text appended to the sentence's source would stay in it
    // (false: the engine sees a new sentence begin).
    bool SentenceEndMovesWithAppendedText(int32_t index, std::u16string_view text);
    bool FindFirstSentenceLength(std::u16string_view text, uint32_t* length);

    // From the sentence markers.
    void AboutToUpdateSentence(int32_t index, bool source, const UpdateInfo& edit);
    void DidUpdateSentence(int32_t index, bool source);
    SentenceDatabaseUI& GetUserInterface() const { return *fUI; }

    // Where the sentences' word-record markers are made.
    SlotPool& GetWordMarkerPlaces() { return fWordMarkerPlaces; }
    // Takes the word markers of sentences into the stores (translation,
    // source; as SentenceInfo::TakeWordRecords placed them), then removes
    // the markers they replace.
    void AddWordMarkers(std::vector<MarkerPlacement> (&placements)[2]);
    // Markers leave the stores after the current edit, or at RemoveScheduledMarkers.
    void ScheduleMarkerRemoval(std::unique_ptr<Marker> marker, bool source);
    void RemoveScheduledMarkers();

    // The sentences' word markers (SentenceInfo::DictSourceInfoMarker) and
    // the edits they are told of: where a marker started before the edit,
    // kept from the announcement until its ranges have followed the edit.
    enum class WordEdit {
        kNone,    // nothing to do: the marker heard of no such edit, or it is done
        kKnown,   // *startBefore says where it started
        kUnknown, // it heard of the edit, but its start before is lost
    };
    void AnnounceWordEdit(const Marker* marker, const UpdateInfo& edit);
    // `heard`: the marker itself heard of the edit (the sentence's own
    // marker asks first, for its words to follow before anyone is told).
    WordEdit TakeWordEdit(const Marker* marker, const UpdateInfo& edit, bool heard,
                          size_t* startBefore);
    // The marker leaves: what it was told goes.
    void ForgetWordEdit(const Marker* marker);

    // A workspace's word records, kept undecoded (KeptWordRecords): each
    // sentence of `marks` (sentence index, mark) keeps its block. Records
    // kept before are decoded first.
    void KeepWordRecords(std::shared_ptr<const KeptWordRecords> kept,
                         std::span<const std::pair<uint32_t, uint32_t>> marks);
    const KeptWordRecords* GetKeptWordRecords() const { return fKeptWords.get(); }
    std::shared_ptr<const KeptWordRecords> ShareKeptWordRecords() const { return fKeptWords; }
    // Decodes the kept records of the sentences [from, to] of a side
    // touches, and of all sentences.
    void TakeUpKeptWords(bool source, size_t from, size_t to);
    void TakeUpAllKeptWords();
    // From the sentences, as they begin and stop keeping a block.
    void KeptWordsAdded() { ++fKeptSentences; }
    void KeptWordsDropped();

private:
    class ScopedFlag {
    public:
        ScopedFlag(bool& flag, bool value) : fFlag(flag), fSaved(flag) { flag = value; }
        ~ScopedFlag() { fFlag = fSaved; }
        ScopedFlag(const ScopedFlag&) = delete;
        ScopedFlag& operator=(const ScopedFlag&) = delete;

    private:
        bool& fFlag;
        bool fSaved;
    };

    bool InStore(const Marker& marker, bool source) const {
        return marker.PeekAtTextStore() == (source ? &fSrcStore : &fTrgStore);
    }
    // A marker of this side's store, found among the sentences at its start.
    int32_t IndexByMarkerStart(const Marker* marker, bool source) const;
    void PlaceSentenceMarkers(SentenceInfo& sentence, size_t srcStart, size_t srcEnd,
                              size_t trgStart, size_t trgEnd);
    void Tell(void (SentenceDatabaseWatcher::*what)(int32_t), int32_t index);
    void Tell(void (SentenceDatabaseWatcher::*what)(int32_t, int32_t), int32_t index,
              int32_t count);
    void Join(int32_t index);
    void SetSentenceLength(int32_t index, uint32_t length);
    void SplitLockedAtStart(int32_t index);
    // `edited`: only where the edits since the last RepairDirtySentences
    // put text (and the sentence's last character) can hold a stray NUL.
    bool RepairSentence(int32_t index, bool edited);
    // The NULs in [from, to) of one side, the last first.
    std::vector<size_t> NulsFromEnd(bool source, size_t from, size_t to) const;
    void MarkRestored(int32_t index, bool source);
    // The NULs of a sentence's side before its separator, in order.
    std::vector<size_t> InnerNuls(bool source, int32_t index) const;
    void SplitAtRestoredSeparators(int32_t index, bool source, const std::vector<size_t>& nuls);
    // How many sentences from `index` on got their separators back; 0 when
    // the sentences after it hold none.
    int32_t TakeRestoredSeparators(int32_t index, bool source);
    bool RepairSide(bool source, int32_t index, bool edited);
    // Whether the sentence's side ends in its separator (the last: past the
    // store's end, where it has none).
    bool SeparatorInPlace(bool source, int32_t index) const;
    // RepairSeparators where writing `text` over the sentence's target
    // would not leave it sound; whether the text holds no NUL.
    bool RepairBeforeWriting(int32_t index, std::u16string_view text);
    void InsertSeparatorAfter(bool source, int32_t index);
    void BookEdit(int32_t index, bool source);
    // Translations of consecutive sentences.
    void PutConsecutiveTranslations(std::span<MachineTranslation> run);
    SentencePtr NewSentence(uint8_t flags = SentenceInfo::kNeedsEndCheck, uint8_t flags2 = 0) {
        return SentencePtr(fPool.New(*this, flags, flags2));
    }
    // Books a new sentence's flags in the tally: it is one of the database's,
    // to be put at `index` (in order of index when there are many).
    void CountIn(SentenceInfo& sentence, int32_t index);
    // CountIn but for the tally, which the caller books.
    static void MarkCounted(SentenceInfo& sentence, int32_t index) {
        sentence.fCounted = true;
        sentence.fIndexHint = index;
    }
    void InsertSentence(int32_t index, SentencePtr sentence);
    // Sentences counted in already.
    void InsertSentences(int32_t index, std::vector<SentencePtr> sentences);
    size_t SplitsWithin(int32_t index, const std::vector<uint32_t>& lengths, size_t first) const;
    void SplitIntoLengths(int32_t index, const std::vector<uint32_t>& lengths);
    void EraseSentence(int32_t index);

    std::vector<SentenceDatabaseWatcher*> fWatchers;
    // Set while translations go in that put NULs only where separators are.
    bool fWritingSound = false;
    int32_t fDirtyFirst = -1;
    int32_t fDirtyLast = -1;
    // The sentences an undo or redo of one side changed.
    int32_t fRestoredFirst = -1;
    int32_t fRestoredLast = -1;
    bool fRestoredSource = true;
    bool fTracking = true;
    int32_t fMovedInsertionIndex = -1;
    bool fInternalChange = false;
    // The watchers hear of the sentences an edit changes together, not one by one.
    bool fEditingTogether = false;
    bool fSplittingAtSeparators = false;
    MultiLevelUndoCommandHandler fSrcUndo{kUndoLevels, kUndoCommands};
    ChunkedArrayTextStore fSrcStore;
    HelperMarkerOwner fSrcOwner;
    MultiLevelUndoCommandHandler fTrgUndo{kUndoLevels, kUndoCommands};
    ChunkedArrayTextStore fTrgStore;
    HelperMarkerOwner fTrgOwner;
    StyleDatabase fSrcStyles{fSrcStore};
    StyleDatabase fTrgStyles{fTrgStore};
    // Before the sentences, which they outlive.
    SentencePool fPool;
    SlotPool fWordMarkerPlaces;
    std::vector<SentencePtr> fSentences;
    mutable SentenceFlagTally fTally;
    // Where FindSentenceAtOffset found a sentence last, on each side.
    mutable int32_t fFoundHint[2] = {0, 0};
    // Markers leaving each store, owned here until they are deleted; the
    // list itself is what the store is handed, however long.
    std::vector<Marker*> fSrcRemovals;
    std::vector<Marker*> fTrgRemovals;
    // Kept between batches of translations, which would otherwise allocate
    // them each time.
    std::vector<MarkerPlacement> fWordPlacements[2];
    struct AnnouncedWordEdit {
        const Marker* marker;
        size_t startBefore;
        UpdateInfo edit;
        bool applied;
    };
    // A few at a time: one for each word marker an edit underway touches.
    std::vector<AnnouncedWordEdit> fWordEdits;
    // Kept while a sentence keeps a block there.
    std::shared_ptr<const KeptWordRecords> fKeptWords;
    size_t fKeptSentences = 0;
    SentenceEndScanner* fEngine = nullptr;
    SentenceDatabaseUI* fUI;
};
