/*
 * Keeps a text together with the markers lying over it, and tells markers and their owners of
 * edits. Edits go through MakeEdit, which warns the listeners, changes the text, moves the markers
 * and then reports the result. A marker's range is held by fMarkers while it is in the store and
 * by its own fields outside it. Listeners may change the store while they are being told, so
 * NotificationList and Forget together keep a running walk from reaching a marker that has left.
 */
#include "platform/led/chunkedarraytextstore.h"

#include "platform/led/livemarkercount.h"
#include "platform/led/marker.h"
#include "platform/led/markerowner.h"
#include "platform/led/partition.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

// The touched markers of one running edit. A marker removed while the list
// is being walked is struck from it, so nobody calls a deleted marker.
class ChunkedArrayTextStore::NotificationList {
public:
    // Registers the list with the store, so that Forget can strike markers from it. Edits can nest
    // when a listener edits the text, hence several active lists at once.
    NotificationList(ChunkedArrayTextStore& store, size_t from, size_t to) : fStore(store) {
        Collect(from, to);
        store.fActiveLists.push_back(&fMarkers);
    }
    // The store holds the address of fMarkers, so it must be taken out before the vector goes.
    ~NotificationList() {
        Release();
        fStore.fActiveLists.erase(
            std::find(fStore.fActiveLists.begin(), fStore.fActiveLists.end(), &fMarkers));
    }
    NotificationList(const NotificationList&) = delete;
    NotificationList& operator=(const NotificationList&) = delete;

    // The list again after the edit of [from, to) by `length` units: the
    // markers it touched are the ones it touches now, in the same order,
    // unless markers came or went or the text changed otherwise meanwhile.
    void Renew(size_t from, size_t length, uint64_t textStateBeforeEdit) {
        // The text state differs when a listener edited the text between the collecting and this
        // edit; the change count covers markers that came or went.
        if (fStore.fMarkers.Changes() == fChanges && textStateBeforeEdit == fTextState) {
            return;
        }
        // The counts go down before the list is emptied, or the old markers would keep counting a
        // list that no longer names them.
        Release();
        fMarkers.clear();
        // The range is now that of the new text: replacing [5, 9) by 2 units gives [5, 7).
        Collect(from, from + length);
    }

    template <typename Tell> void ForEach(Tell tell) {
        for (size_t i = 0; i < fMarkers.size(); ++i) {
            // The entry is read afresh each turn, as telling one marker may delete a later one,
            // whose entry is then null.
            Marker* marker = fMarkers[i];
            if (marker != nullptr && !marker->fAboutToBeRemoved) {
                tell(marker);
            }
        }
    }

private:
    void Collect(size_t from, size_t to) {
        fStore.fMarkers.CollectTouched(from, to, fMarkers);
        for (Marker* marker : fMarkers) {
            // Counts the lists that name this marker, so that Forget searches the active lists
            // only for a marker that is in one.
            ++marker->fNotifyLists;
        }
        fChanges = fStore.fMarkers.Changes();
        fTextState = fStore.fTextState;
    }
    void Release() {
        for (Marker* marker : fMarkers) {
            // A struck entry needs no counting down: Forget has already set that marker's count to
            // zero.
            if (marker != nullptr) {
                --marker->fNotifyLists;
            }
        }
    }

    ChunkedArrayTextStore& fStore;
    std::vector<Marker*> fMarkers;
    uint64_t fChanges = 0;
    uint64_t fTextState = 0;
};

// Documents keep several markers a sentence; see the layout in marker.h.
static_assert(sizeof(Marker) <= 64);

Marker::~Marker() {
    LiveMarkerCount::Add(-1);
    // A marker deleted while in a store leaves it first, so neither the tree nor a running walk
    // keeps a dangling pointer.
    if (fStore != nullptr) {
        fStore->RemoveMarker(this);
    }
}

size_t Marker::LiveCount() {
    return LiveMarkerCount::Total();
}

// Gives the marker a handle on first request, even though the call is const. The handle lasts
// until Forget takes it back; a marker outside a store has 0.
uint64_t Marker::GetHandle() const {
    if (fHandle == 0 && fStore != nullptr)
        fHandle = fStore->fHandles.Add(const_cast<Marker*>(this));
    return fHandle;
}

// Inside a store the tree is asked, since edits move markers there; fStart and fEnd count only for
// a marker outside.
inline void Marker::AskRange(size_t* start, size_t* end) const {
    const MarkerRange range =
        fStore != nullptr ? fStore->fMarkers.GetRange(this) : MarkerRange{fStart, fEnd};
    *start = range.start;
    *end = range.end;
}

size_t Marker::GetStart() const {
    size_t start = 0;
    size_t end = 0;
    AskRange(&start, &end);
    return start;
}

size_t Marker::GetEnd() const {
    size_t start = 0;
    size_t end = 0;
    AskRange(&start, &end);
    return end;
}

size_t Marker::GetLength() const {
    size_t start = 0;
    size_t end = 0;
    AskRange(&start, &end);
    return end - start;
}

void Marker::GetRange(size_t* start, size_t* end) const {
    AskRange(start, end);
}

ChunkedArrayTextStore::ChunkedArrayTextStore(size_t chunkSize, size_t markerLeafCapacity,
                                             size_t markerInnerCapacity)
    : fText(chunkSize), fMarkers(markerLeafCapacity, markerInnerCapacity) {}

ChunkedArrayTextStore::~ChunkedArrayTextStore() {
    // Retired partitions go while text and marker tree still stand. The remaining markers are
    // detached after that, because a marker still naming this store would call into it from its
    // own destructor.
    fRetired.clear();
    fMarkers.DetachAll();
}

// Empties the store and hands its contents to the caller, without telling any listener. Old
// handles find nothing afterwards, and the text gets a new state number.
ChunkedArrayTextStore::Abandoned ChunkedArrayTextStore::AbandonAll() {
    Abandoned abandoned{fText.TakeAll(), fMarkers.ForgetAll(), std::move(fRetired)};
    fRetired.clear();
    for (const std::shared_ptr<Partition>& partition : abandoned.partitions) {
        partition->Abandon();
    }
    fHandles = MarkerHandles();
    fTextState = fNextTextState++;
    return abandoned;
}

void ChunkedArrayTextStore::CopyOut(size_t from, size_t count, char16_t* buffer) const {
    fText.CopyOut(from, count, buffer);
}

std::u16string ChunkedArrayTextStore::GetText(size_t from, size_t to) const {
    // Checked before the subtraction below, which would wrap round if `from` were beyond `to`. An
    // empty range gives an empty string.
    if (from > to || to > GetLength()) {
        throw std::out_of_range("ChunkedArrayTextStore::GetText");
    }
    std::u16string text(to - from, u'\0');
    fText.CopyOut(from, to - from, text.data());
    return text;
}

void ChunkedArrayTextStore::Replace(size_t from, size_t to, const char16_t* text, size_t length) {
    Replace(from, to, text, length, nullptr, nullptr, nullptr);
}

template <typename MoveMarkers>
void ChunkedArrayTextStore::MakeEdit(const UpdateInfo& info, uint64_t* state,
                                     MoveMarkers moveMarkers) {
    MakeEdit(
        info, state, [&] { fText.Replace(info.from, info.to, info.text, info.length); },
        moveMarkers);
}

// Runs one edit, with the change of text and the move of markers given by the caller. Owners are
// warned before markers but told after them, so an owner hears of the finished edit when the
// touched markers have heard. An exception from a warning stops the edit before the text changes.
template <typename ChangeText, typename MoveMarkers>
void ChunkedArrayTextStore::MakeEdit(const UpdateInfo& info, uint64_t* state, ChangeText changeText,
                                     MoveMarkers moveMarkers) {
    // Retired partitions go before they would have to follow the text.
    fRetired.clear();
    TellOwners([&](MarkerOwner* owner) { owner->AboutToUpdateText(info); });
    NotificationList touched(*this, info.from, info.to);
    touched.ForEach([&](Marker* marker) { marker->AboutToUpdateText(info); });
    // A listener that edited the text itself may have left the range behind.
    if (info.to > GetLength()) {
        throw std::out_of_range("ChunkedArrayTextStore::Replace");
    }

    const uint64_t stateBefore = fTextState;
    changeText();
    // A nonzero `*state` gives the text that number, so a caller can bring back the number of an
    // earlier text. Zero asks for a new number, which is written back.
    if (state != nullptr && *state != 0) {
        fTextState = *state;
    } else {
        fTextState = fNextTextState++;
        if (state != nullptr) {
            *state = fTextState;
        }
    }
    // Markers follow once the text has its new length, which RestorePositions uses as its limit.
    moveMarkers();

    touched.Renew(info.from, info.length, stateBefore);
    // The edit is made: every listener hears of it, also when one before it
    // fails, so that none is left behind the text; the first failure
    // passes on once all were told.
    std::exception_ptr failure;
    auto tell = [&](auto told) {
        try {
            told();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    };
    touched.ForEach([&](Marker* marker) { tell([&] { marker->DidUpdateText(info); }); });
    TellOwners([&](MarkerOwner* owner) { tell([&] { owner->DidUpdateText(info); }); });
    if (failure)
        std::rethrow_exception(failure);
}

// `collapsed` is filled by the marker tree and `restore` lists positions to set once the edit has
// moved the markers. Both may be null.
void ChunkedArrayTextStore::Replace(size_t from, size_t to, const char16_t* text, size_t length,
                                    const MarkerPositions* restore, MarkerPositions* collapsed,
                                    uint64_t* state) {
    if (from > to || to > GetLength()) {
        throw std::out_of_range("ChunkedArrayTextStore::Replace");
    }
    if (collapsed != nullptr) {
        collapsed->clear();
    }
    // Nothing to insert or delete, but positions to restore still make an edit. Without them the
    // call returns early, with `collapsed` emptied and `*state` untouched.
    if (from == to && length == 0 && (restore == nullptr || restore->empty())) {
        return;
    }
    MakeEdit({from, to, text, length}, state, [&] {
        fMarkers.ApplyEdit(from, to, length, collapsed);
        // Restored positions refer to the text after the edit, so they are set last; set earlier,
        // ApplyEdit would shift them again.
        if (restore != nullptr) {
            RestorePositions(*restore);
        }
    });
}

// Adds whole chunks at the end without going through fText.Replace. The run must hold at least one
// chunk, as its front is read.
void ChunkedArrayTextStore::AppendRun(std::vector<TextChunk> run, size_t length) {
    const size_t end = GetLength();
    MakeEdit(
        {end, end, run.front().data(), length}, nullptr,
        [&] {
            // A listener that edited the text has moved its end.
            if (GetLength() != end) {
                // MakeEdit itself only rejects a text that became too short. Here a longer one is
                // wrong too, as the run would land behind the position that listeners were given.
                throw std::out_of_range("ChunkedArrayTextStore::Append");
            }
            fText.Append(std::move(run));
        },
        [&] { fMarkers.ApplyEdit(end, end, length, nullptr); });
}

// Replaces the text in one go but moves the markers part by part. The parts are passed on as
// given; only the outer range is checked here.
void ChunkedArrayTextStore::ReplaceInParts(size_t from, size_t to, const char16_t* text,
                                           size_t length, const std::vector<EditPart>& parts) {
    if (from > to || to > GetLength()) {
        throw std::out_of_range("ChunkedArrayTextStore::ReplaceInParts");
    }
    if (from == to && length == 0) {
        return;
    }
    MakeEdit({from, to, text, length, parts}, nullptr,
             [&] { fMarkers.ApplyEdits(parts, nullptr); });
}

void ChunkedArrayTextStore::NotifyStyleChanged(size_t from, size_t to) {
    TellOwners([&](MarkerOwner* owner) { owner->DidUpdateStyle(from, to); });
}

void ChunkedArrayTextStore::RestorePositions(const MarkerPositions& positions) {
    // A marker may reach one unit past the text. With 10 units the limit is 11, so 9 to 15 becomes
    // 9 to 11, and 14 to 15 becomes the empty range at 11.
    size_t limit = GetLength() + 1;
    for (const MarkerPosition& position : positions) {
        Marker* marker = fHandles.Find(position.handle);
        if (marker == nullptr) {
            continue; // removed since
        }
        size_t end = std::min(position.end, limit);
        size_t start = std::min(position.start, end);
        // For a marker that changes the look, this sends style notes in the middle of the edit,
        // before DidUpdateText.
        SetMarkerRange(marker, start, end);
    }
}

void ChunkedArrayTextStore::AddMarkerOwner(MarkerOwner* owner) {
    if (owner == nullptr) {
        throw std::invalid_argument("ChunkedArrayTextStore::AddMarkerOwner: no owner");
    }
    // Adding an owner twice changes nothing, so it is not told twice.
    if (std::find(fOwners.begin(), fOwners.end(), owner) == fOwners.end()) {
        fOwners.push_back(owner);
    }
}

// The partition hears nothing more as an owner, but the store holds on to it until the next edit,
// AbandonAll or its own end.
void ChunkedArrayTextStore::RetirePartition(std::shared_ptr<Partition> partition) {
    // Must come before the move, which leaves the pointer empty.
    RemoveMarkerOwner(partition.get());
    fRetired.push_back(std::move(partition));
}

void ChunkedArrayTextStore::RemoveMarkerOwner(MarkerOwner* owner) {
    fOwners.erase(std::remove(fOwners.begin(), fOwners.end(), owner), fOwners.end());
}

// The end may lie one past the text: with 10 units, 11 is accepted and 12 is not.
inline void ChunkedArrayTextStore::CheckRange(size_t start, size_t end) const {
    if (start > end || end > GetLength() + 1) {
        throw std::out_of_range("marker range outside the text store");
    }
}

// A null owner fails as well, since AddMarkerOwner never lets one into the list.
void ChunkedArrayTextStore::CheckOwner(const MarkerOwner* owner) const {
    if (std::find(fOwners.begin(), fOwners.end(), owner) == fOwners.end()) {
        throw std::invalid_argument("ChunkedArrayTextStore::AddMarker: owner not added");
    }
}

inline void ChunkedArrayTextStore::CheckOutside(const Marker* marker) {
    if (marker == nullptr || marker->fStore != nullptr) {
        throw std::invalid_argument("ChunkedArrayTextStore::AddMarker: marker already in a store");
    }
}

// All checks come before Enter, so a marker that is turned away stays as it was. Equal starts are
// in order: 3, 3, 7 passes, while 3, 7, 5 fails at the 5.
void ChunkedArrayTextStore::AdoptInOrder(Marker* marker, size_t start, size_t end, size_t lastStart,
                                         MarkerOwner* owner) {
    CheckOutside(marker);
    CheckRange(start, end);
    if (start < lastStart) {
        throw std::invalid_argument("ChunkedArrayTextStore::AddMarkers: out of order");
    }
    marker->Enter(*this, owner, start, end);
}

void ChunkedArrayTextStore::AddMarker(Marker* marker, size_t start, size_t length,
                                      MarkerOwner* owner) {
    CheckOutside(marker);
    CheckOwner(owner);
    if (length > GetLength() + 1) {
        throw std::out_of_range("marker range outside the text store");
    }
    // A sum that wraps round ends up below `start` and is rejected as well.
    CheckRange(start, start + length);
    // Enter gives the marker its range and owner before the tree takes it in.
    marker->Enter(*this, owner, start, start + length);
    fMarkers.Insert(marker);
    if (marker->ChangesLook() && length > 0) {
        NotifyStyleChanged(start, start + length);
    }
}

void ChunkedArrayTextStore::AddMarkers(const std::vector<MarkerPlacement>& placements,
                                       MarkerOwner* owner) {
    CheckOwner(owner);
    // Each marker is checked and taken in while it is at hand, in one pass
    // over them all; a bad one sends back those taken before it (a marker
    // placed twice is in this store the second time).
    std::vector<Marker*> markers;
    markers.reserve(placements.size());
    std::vector<const MarkerPlacement*> looks;
    try {
        size_t lastStart = 0;
        for (const MarkerPlacement& placed : placements) {
            AdoptInOrder(placed.marker, placed.start, placed.end, lastStart, owner);
            lastStart = placed.start;
            markers.push_back(placed.marker);
            if (placed.marker->ChangesLook() && placed.end > placed.start) {
                looks.push_back(&placed);
            }
        }
    } catch (...) {
        for (Marker* added : markers) {
            // Clearing the store is enough to undo the adoption, as the tree has not seen any of
            // these markers yet.
            added->fStore = nullptr;
        }
        throw;
    }
    fMarkers.InsertInOrder(markers.data(), markers.size());
    // Style notes wait until all markers are in the tree, so an owner that looks at the store
    // finds the whole batch.
    for (const MarkerPlacement* placed : looks) {
        NotifyStyleChanged(placed->start, placed->end);
    }
}

// Cuts the marker's ties to the store other than its place in the tree, which the callers clear
// themselves.
void ChunkedArrayTextStore::Forget(Marker* marker) {
    if (marker->fHandle != 0) {
        fHandles.Remove(marker->fHandle);
        marker->fHandle = 0;
    }
    marker->fStore = nullptr;
    if (marker->fNotifyLists > 0) {
        for (std::vector<Marker*>* list : fActiveLists) {
            // Entries are set to null rather than erased, so a walk in progress keeps its index.
            std::replace(list->begin(), list->end(), marker, static_cast<Marker*>(nullptr));
        }
        marker->fNotifyLists = 0;
    }
}

void ChunkedArrayTextStore::RemoveMarkers(Marker* const markers[], size_t count) {
    // Many at once (a document closing) cost less with the tree built again
    // than taken out one by one.
    if (count * 8 >= fMarkers.Size()) {
        // With 80 markers in the store, 10 to remove take this way and 9 do not. Null and foreign
        // entries count too.
        RemoveManyMarkers(markers, count);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        Marker* marker = markers[i];
        if (marker == nullptr || marker->fStore != this) {
            continue;
        }
        size_t start = 0;
        size_t end = 0;
        const bool looks = marker->ChangesLook();
        if (looks) {
            // Asked before the marker leaves, as the tree gives its range only while it is in the
            // store.
            marker->GetRange(&start, &end);
        }
        fMarkers.Erase(marker);
        Forget(marker);
        if (looks && end > start) {
            NotifyStyleChanged(start, end);
        }
    }
}

void ChunkedArrayTextStore::RemoveManyMarkers(Marker* const markers[], size_t count) {
    std::vector<Marker*> looks;
    for (size_t i = 0; i < count; ++i) {
        Marker* marker = markers[i];
        // Out of the store at once, so that one named twice leaves once.
        if (marker == nullptr || marker->fStore != this) {
            continue;
        }
        Forget(marker);
        fMarkers.EraseToGap(marker);
        if (marker->ChangesLook()) {
            looks.push_back(marker);
        }
    }
    // Owners are told after the whole loop, so none of them is called while markers are still
    // being taken out.
    for (Marker* marker : looks) {
        // The marker is outside the store now, so its own fields are read.
        if (marker->fEnd > marker->fStart) {
            NotifyStyleChanged(marker->fStart, marker->fEnd);
        }
    }
}

// Appends to `out`, and the owner filter looks only at what this call added; entries already there
// stay, whoever owns them. A null owner takes all.
void ChunkedArrayTextStore::CollectAllMarkersInRange(size_t from, size_t to,
                                                     std::vector<Marker*>& out,
                                                     const MarkerOwner* owner) const {
    const size_t first = out.size();
    fMarkers.CollectOverlapping(from, to, out);
    if (owner != nullptr) {
        out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                                 [owner](const Marker* m) { return m->GetOwner() != owner; }),
                  out.end());
    }
}

// The marker stays in the store and still moves with the text, but edits no longer notify it. This
// also holds for a walk already under way.
void ChunkedArrayTextStore::PreRemoveMarker(Marker* marker) {
    if (marker != nullptr && marker->fStore == this) {
        marker->fAboutToBeRemoved = true;
    }
}

// Moves a marker within its store. Setting the range it already has does nothing and sends no
// notes.
void ChunkedArrayTextStore::SetMarkerRange(Marker* marker, size_t start, size_t end) {
    if (marker == nullptr || marker->fStore != this) {
        throw std::invalid_argument(
            "ChunkedArrayTextStore::SetMarkerRange: marker not in this store");
    }
    CheckRange(start, end);
    size_t oldStart = 0;
    size_t oldEnd = 0;
    marker->GetRange(&oldStart, &oldEnd);
    if (oldStart == start && oldEnd == end) {
        return;
    }
    // The marker is taken out under its old range and put in again under the new one, rather than
    // changed in place.
    fMarkers.Erase(marker);
    marker->fStart = start;
    marker->fEnd = end;
    fMarkers.Insert(marker);
    if (marker->ChangesLook()) {
        // Both places need a note: moving 2 to 5 onto 4 to 8 reports each range in turn. Empty
        // ranges are left out.
        if (oldEnd > oldStart) {
            NotifyStyleChanged(oldStart, oldEnd);
        }
        if (end > start) {
            NotifyStyleChanged(start, end);
        }
    }
}
