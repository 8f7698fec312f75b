#include "platform/led/chunkedarraytextstore.h"

#include "platform/led/marker.h"
#include "platform/led/markerowner.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

// The touched markers of one running edit. A marker removed while the list
// is being walked is struck from it, so nobody calls a deleted marker.
class ChunkedArrayTextStore::NotificationList {
public:
    NotificationList(ChunkedArrayTextStore& store, size_t from, size_t to) : fStore(store) {
        store.fMarkers.CollectTouched(from, to, fMarkers);
        for (Marker* marker : fMarkers) {
            ++marker->fNotifyLists;
        }
        store.fActiveLists.push_back(&fMarkers);
    }
    ~NotificationList() {
        for (Marker* marker : fMarkers) {
            if (marker != nullptr) {
                --marker->fNotifyLists;
            }
        }
        fStore.fActiveLists.erase(
            std::find(fStore.fActiveLists.begin(), fStore.fActiveLists.end(), &fMarkers));
    }
    NotificationList(const NotificationList&) = delete;
    NotificationList& operator=(const NotificationList&) = delete;

    template <typename Tell> void ForEach(Tell tell) {
        for (size_t i = 0; i < fMarkers.size(); ++i) {
            Marker* marker = fMarkers[i];
            if (marker != nullptr && !marker->fAboutToBeRemoved) {
                tell(marker);
            }
        }
    }

private:
    ChunkedArrayTextStore& fStore;
    std::vector<Marker*> fMarkers;
};

namespace {

std::atomic<size_t> liveMarkers{0};

} // namespace

Marker::Marker() {
    liveMarkers.fetch_add(1, std::memory_order_relaxed);
}

Marker::~Marker() {
    liveMarkers.fetch_sub(1, std::memory_order_relaxed);
    if (fStore != nullptr) {
        fStore->RemoveMarker(this);
    }
}

size_t Marker::LiveCount() {
    return liveMarkers.load(std::memory_order_relaxed);
}

size_t Marker::GetStart() const {
    size_t start = 0;
    size_t end = 0;
    GetRange(&start, &end);
    return start;
}

size_t Marker::GetEnd() const {
    size_t start = 0;
    size_t end = 0;
    GetRange(&start, &end);
    return end;
}

size_t Marker::GetLength() const {
    size_t start = 0;
    size_t end = 0;
    GetRange(&start, &end);
    return end - start;
}

void Marker::GetRange(size_t* start, size_t* end) const {
    if (fStore != nullptr) {
        fStore->fMarkers.GetRange(this, start, end);
    } else {
        *start = fStart;
        *end = fEnd;
    }
}

ChunkedArrayTextStore::ChunkedArrayTextStore(size_t chunkSize, size_t markerLeafCapacity,
                                             size_t markerInnerCapacity)
    : fText(chunkSize), fMarkers(markerLeafCapacity, markerInnerCapacity) {}

ChunkedArrayTextStore::~ChunkedArrayTextStore() {
    fMarkers.DetachAll();
}

void ChunkedArrayTextStore::CopyOut(size_t from, size_t count, char16_t* buffer) const {
    fText.CopyOut(from, count, buffer);
}

std::u16string ChunkedArrayTextStore::GetText(size_t from, size_t to) const {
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

void ChunkedArrayTextStore::Replace(size_t from, size_t to, const char16_t* text, size_t length,
                                    const MarkerPositions* restore, MarkerPositions* collapsed,
                                    uint64_t* state) {
    if (from > to || to > GetLength()) {
        throw std::out_of_range("ChunkedArrayTextStore::Replace");
    }
    if (collapsed != nullptr) {
        collapsed->clear();
    }
    if (from == to && length == 0 && (restore == nullptr || restore->empty())) {
        return;
    }
    const UpdateInfo info{from, to, text, length};

    TellOwners([&](MarkerOwner* owner) { owner->AboutToUpdateText(info); });
    {
        NotificationList touched(*this, from, to);
        touched.ForEach([&](Marker* marker) { marker->AboutToUpdateText(info); });
    }
    // A listener that edited the text itself may have left the range behind.
    if (to > GetLength()) {
        throw std::out_of_range("ChunkedArrayTextStore::Replace");
    }

    fText.Replace(from, to, text, length);
    if (state != nullptr && *state != 0) {
        fTextState = *state;
    } else {
        fTextState = fNextTextState++;
        if (state != nullptr) {
            *state = fTextState;
        }
    }
    fMarkers.ApplyEdit(from, to, length, collapsed);
    if (restore != nullptr) {
        RestorePositions(*restore);
    }

    {
        NotificationList touched(*this, from, from + length);
        touched.ForEach([&](Marker* marker) { marker->DidUpdateText(info); });
    }
    TellOwners([&](MarkerOwner* owner) { owner->DidUpdateText(info); });
}

void ChunkedArrayTextStore::NotifyStyleChanged(size_t from, size_t to) {
    TellOwners([&](MarkerOwner* owner) { owner->DidUpdateStyle(from, to); });
}

void ChunkedArrayTextStore::RestorePositions(const MarkerPositions& positions) {
    size_t limit = GetLength() + 1;
    for (const MarkerPosition& position : positions) {
        Marker* marker = fHandles.Find(position.handle);
        if (marker == nullptr) {
            continue; // removed since
        }
        size_t end = std::min(position.end, limit);
        size_t start = std::min(position.start, end);
        SetMarkerRange(marker, start, end);
    }
}

void ChunkedArrayTextStore::AddMarkerOwner(MarkerOwner* owner) {
    if (owner == nullptr) {
        throw std::invalid_argument("ChunkedArrayTextStore::AddMarkerOwner: no owner");
    }
    if (std::find(fOwners.begin(), fOwners.end(), owner) == fOwners.end()) {
        fOwners.push_back(owner);
    }
}

void ChunkedArrayTextStore::RemoveMarkerOwner(MarkerOwner* owner) {
    fOwners.erase(std::remove(fOwners.begin(), fOwners.end(), owner), fOwners.end());
}

void ChunkedArrayTextStore::CheckRange(size_t start, size_t end) const {
    if (start > end || end > GetLength() + 1) {
        throw std::out_of_range("marker range outside the text store");
    }
}

void ChunkedArrayTextStore::AddMarker(Marker* marker, size_t start, size_t length,
                                      MarkerOwner* owner) {
    if (marker == nullptr || marker->fStore != nullptr) {
        throw std::invalid_argument("ChunkedArrayTextStore::AddMarker: marker already in a store");
    }
    if (std::find(fOwners.begin(), fOwners.end(), owner) == fOwners.end()) {
        throw std::invalid_argument("ChunkedArrayTextStore::AddMarker: owner not added");
    }
    if (length > GetLength() + 1) {
        throw std::out_of_range("marker range outside the text store");
    }
    CheckRange(start, start + length);
    marker->fStart = start;
    marker->fEnd = start + length;
    marker->fOwner = owner;
    marker->fStore = this;
    marker->fAboutToBeRemoved = false;
    marker->fHandle = fHandles.Add(marker);
    fMarkers.Insert(marker);
    if (marker->ChangesLook() && length > 0) {
        NotifyStyleChanged(start, start + length);
    }
}

void ChunkedArrayTextStore::RemoveMarkers(Marker* const markers[], size_t count) {
    for (size_t i = 0; i < count; ++i) {
        Marker* marker = markers[i];
        if (marker == nullptr || marker->fStore != this) {
            continue;
        }
        size_t start = 0;
        size_t end = 0;
        const bool looks = marker->ChangesLook();
        if (looks) {
            marker->GetRange(&start, &end);
        }
        fMarkers.Erase(marker);
        fHandles.Remove(marker->fHandle);
        marker->fStore = nullptr;
        if (marker->fNotifyLists > 0) {
            for (std::vector<Marker*>* list : fActiveLists) {
                std::replace(list->begin(), list->end(), marker, static_cast<Marker*>(nullptr));
            }
            marker->fNotifyLists = 0;
        }
        if (looks && end > start) {
            NotifyStyleChanged(start, end);
        }
    }
}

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

void ChunkedArrayTextStore::PreRemoveMarker(Marker* marker) {
    if (marker != nullptr && marker->fStore == this) {
        marker->fAboutToBeRemoved = true;
    }
}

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
    fMarkers.Erase(marker);
    marker->fStart = start;
    marker->fEnd = end;
    fMarkers.Insert(marker);
    if (marker->ChangesLook()) {
        if (oldEnd > oldStart) {
            NotifyStyleChanged(oldStart, oldEnd);
        }
        if (end > start) {
            NotifyStyleChanged(start, end);
        }
    }
}
