#pragma once
// The text kit's text store: UTF-16 text in chunks, the markers that keep
// ranges of it, and the owners that hear of every edit.
//
// How markers move. An edit replaces [from, to) by `length` units. Every
// marker position p (start and end alike) becomes
//     p                        when p <= from,
//     from                     when from < p <= to,
//     p - (to - from) + length when p > to.
// So text inserted at a position where one marker ends and the next starts
// belongs to the one that starts there (typing at a sentence's start goes
// into that sentence); a marker ending there does not grow, and an empty
// marker there stays empty, before the new text. Markers may reach one past
// the end of the text (start <= end <= length + 1); such an end moves with
// the end of the text.
//
// Which markers hear of an edit. An edit touches a marker when the marker's
// start <= to and its end >= from, so also markers that merely end at
// `from` or start at `to`. Before the edit every owner, then every touched
// marker in start order, gets AboutToUpdateText; any of them may throw to
// veto the edit, which then leaves text and markers unchanged (those already
// told get nothing more). After it every touched marker, in start order, then
// every owner gets DidUpdateText; when one of them throws, the others are
// still told, and then the first exception passes on (the edit stays made).
// A marker announced with PreRemoveMarker, or removed meanwhile, is told
// nothing more. An edit that replaces nothing
// by nothing is not made and not announced.

#include "platform/led/chunkedtext.h"
#include "platform/led/listsnapshot.h"
#include "platform/led/markerhandles.h"
#include "platform/led/markertree.h"
#include "platform/led/searchparameters.h"
#include "platform/led/updateinfo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Marker;
class MarkerOwner;
class Partition;

// Where AddMarkers puts a marker: [start, end).
struct MarkerPlacement {
    Marker* marker;
    size_t start;
    size_t end;
};

class ChunkedArrayTextStore {
public:
    static constexpr size_t kDefaultChunkSize = 4096;
    static constexpr size_t kBadIndex = static_cast<size_t>(-1);

    // Small chunks and marker tree nodes let tests reach every boundary case.
    explicit ChunkedArrayTextStore(size_t chunkSize = kDefaultChunkSize,
                                   size_t markerLeafCapacity = 32, size_t markerInnerCapacity = 16);
    // Markers still in the store are left outside any store.
    ~ChunkedArrayTextStore();
    ChunkedArrayTextStore(const ChunkedArrayTextStore&) = delete;
    ChunkedArrayTextStore& operator=(const ChunkedArrayTextStore&) = delete;

    size_t GetLength() const { return fText.GetLength(); }
    size_t GetEnd() const { return GetLength(); }
    char16_t GetCharAt(size_t position) const { return fText.CharAt(position); }
    void CopyOut(size_t from, size_t count, char16_t* buffer) const;
    // The text of [from, to).
    std::u16string GetText(size_t from, size_t to) const;
    // The whole text as it is now, for another thread to read while this
    // one goes on editing (see ChunkedText::Freeze).
    FrozenText Freeze() const { return fText.Freeze(); }
    // Calls visit(units, count) for the pieces of [from, to) in order, where
    // the store keeps them, until it returns false: a text read, not copied.
    template <typename Visit> void VisitText(size_t from, size_t to, Visit visit) const {
        if (from >= to) {
            return;
        }
        fText.VisitChunks(from, [&](size_t start, const char16_t* data, size_t size) {
            const size_t begin = std::max(from, start);
            const size_t end = std::min(to, start + size);
            return visit(data + (begin - start), end - begin) && end < to;
        });
    }

    // Replaces [from, to) by `length` units of `text`; throws std::out_of_range
    // unless from <= to <= length, and whatever a vetoing listener throws.
    void Replace(size_t from, size_t to, const char16_t* text, size_t length);
    void Replace(size_t from, size_t to, std::u16string_view text) {
        Replace(from, to, text.data(), text.size());
    }
    // The same for undo and redo: `collapsed` receives the old ranges of the
    // markers the edit collapsed onto `from`, and the ranges in `restore`
    // (from an earlier call) are put back before the markers hear of the edit.
    // `state`, when given, names the text state the edit makes: 0 asks for a
    // new one, which is written back; another value is put back (an undo or
    // redo returning the text to a state it had).
    void Replace(size_t from, size_t to, const char16_t* text, size_t length,
                 const MarkerPositions* restore, MarkerPositions* collapsed, uint64_t* state);

    // Puts `length` units at the end of the text in one edit, told as
    // Replace tells it; `write(units)` writes them where they will stay, so
    // a long text read from a file is copied once.
    template <typename Write> void Append(size_t length, Write write) {
        if (length == 0) {
            return;
        }
        std::vector<TextChunk> run = fText.NewRun(length);
        write(run.front().data());
        AppendRun(std::move(run), length);
    }

    // Replaces [from, to) by `length` units of `text` in one edit, with the
    // markers moved as if each of `parts` had been made on its own, one
    // after the other. The parts rise, do not overlap (one may start where
    // the one before ends), lie in [from, to), and their new texts, with
    // the text between them, make up `text`.
    void ReplaceInParts(size_t from, size_t to, const char16_t* text, size_t length,
                        const std::vector<EditPart>& parts);

    // Every change of the text makes a new state, set before the markers and
    // owners hear of the change; undo uses it to see that nothing changed the
    // text since what it recorded.
    uint64_t GetTextState() const { return fTextState; }

    // Tells the owners that the look of [from, to) changed without its text
    // (a style marker moved or changed).
    void NotifyStyleChanged(size_t from, size_t to);

    // A partition no imager shows any more, kept with its elements until
    // the text next changes (then deleted), the store goes, or AbandonAll
    // forgets its elements with every other marker: a view closing with its
    // document then costs nothing for its partition. It is no owner of the
    // store from now on.
    void RetirePartition(std::shared_ptr<Partition> partition);

    void AddMarkerOwner(MarkerOwner* owner);
    void RemoveMarkerOwner(MarkerOwner* owner);
    const std::vector<MarkerOwner*>& GetMarkerOwners() const { return fOwners; }

    // `owner` must have been added. Throws std::out_of_range unless
    // start + length <= GetLength() + 1.
    void AddMarker(Marker* marker, size_t start, size_t length, MarkerOwner* owner);
    // The same for many markers in order of start, in one pass: all are
    // checked before any is added, and std::invalid_argument also tells of
    // placements out of order.
    void AddMarkers(const std::vector<MarkerPlacement>& placements, MarkerOwner* owner);
    // What a store gives up when its text and markers die at once.
    struct Abandoned {
        std::vector<TextChunk> text;
        SlotPool::Blocks markerNodes;
        // Retired, abandoned (see Partition::Abandon).
        std::vector<std::shared_ptr<Partition>> partitions;
    };
    // Empties the text and forgets every marker in one step, telling no
    // owner or marker: for a store that nothing but the markers' maker sees,
    // whose markers all die with the text. Those markers are never to be
    // asked again nor deleted as markers of a store (see Marker::Abandon).
    Abandoned AbandonAll();
    // Markers not in this store are passed over.
    void RemoveMarkers(Marker* const markers[], size_t count);
    void RemoveMarker(Marker* marker) { RemoveMarkers(&marker, 1); }
    // The marker hears of no edit from now on; its removal follows later.
    void PreRemoveMarker(Marker* marker);
    void SetMarkerRange(Marker* marker, size_t start, size_t end);
    size_t GetMarkerCount() const { return fMarkers.Size(); }
    // Appends, in start order, the non-empty markers that share a position
    // with [from, to) (that hold `from` when from == to), only those of
    // `owner` when one is named. Costs the logarithm of the marker count
    // plus the markers met.
    void CollectAllMarkersInRange(size_t from, size_t to, std::vector<Marker*>& out,
                                  const MarkerOwner* owner = nullptr) const;

    // The first match starting at or after `searchFrom`, then, with wrap,
    // the first one before it; kBadIndex when there is none. Without case
    // sensitivity, text and pattern compare by simple case folding of each
    // UTF-16 unit.
    size_t Find(const SearchParameters& parameters, size_t searchFrom) const;

    // The word around the character at `afterPosition` (the last character
    // at the end of the text), by the rules of wordbreaks.h. `wordReal` is
    // false for runs of spaces or punctuation and for an empty text.
    void FindWordBreaks(size_t afterPosition, size_t* wordStartResult, size_t* wordEndResult,
                        bool* wordReal) const;

    size_t GetChunkCount() const { return fText.GetChunkCount(); }
    // For tests: throws std::logic_error when the marker tree is out of order.
    void CheckMarkerTree() const { fMarkers.CheckInvariants(); }
    size_t GetTextCapacity() const { return fText.GetCapacity(); }

private:
    friend class Marker;
    friend class MarkerIntake;
    class NotificationList;

    // Tells each owner in turn; an owner dropped meanwhile is passed over.
    template <typename Tell> void TellOwners(Tell tell) {
        for (MarkerOwner* owner : ListSnapshot<MarkerOwner>(fOwners)) {
            if (std::find(fOwners.begin(), fOwners.end(), owner) != fOwners.end()) {
                tell(owner);
            }
        }
    }

    // Tells of the edit, makes it in the text and lets `moveMarkers` move
    // the markers; `state` as for Replace.
    template <typename MoveMarkers>
    void MakeEdit(const UpdateInfo& info, uint64_t* state, MoveMarkers moveMarkers);
    // The same with `changeText` making the edit in the text.
    template <typename ChangeText, typename MoveMarkers>
    void MakeEdit(const UpdateInfo& info, uint64_t* state, ChangeText changeText,
                  MoveMarkers moveMarkers);
    // Appends a run from NewRun, written.
    void AppendRun(std::vector<TextChunk> run, size_t length);
    bool IsWordBoundary(size_t position) const;
    bool MatchesAt(const std::u16string& pattern, size_t position, bool caseSensitive) const;
    void RestorePositions(const MarkerPositions& positions);
    void CheckRange(size_t start, size_t end) const;
    void CheckOwner(const MarkerOwner* owner) const;
    // Throws unless the marker is in no store.
    static void CheckOutside(const Marker* marker);
    // Takes a marker out of every list but the tree.
    void Forget(Marker* marker);
    void RemoveManyMarkers(Marker* const markers[], size_t count);
    // Adopts a marker added after one starting at `lastStart`, once checked
    // as AddMarkers checks it; the tree is left to the caller.
    void AdoptInOrder(Marker* marker, size_t start, size_t end, size_t lastStart,
                      MarkerOwner* owner);

    ChunkedText fText;
    MarkerTree fMarkers;
    std::vector<MarkerOwner*> fOwners;
    MarkerHandles fHandles;
    uint64_t fTextState = 1;
    uint64_t fNextTextState = 2;
    std::vector<std::vector<Marker*>*> fActiveLists;
    std::vector<std::shared_ptr<Partition>> fRetired;
};
