/*
 * Tracks, for an element of text, which stretch has changed since it was laid out, and keeps a
 * limited number of finished layouts. DidUpdateText merges edits inside a chunked element into one
 * pending Edit that TakeEdit hands over once; other changes go through InvalidateCache.
 * LayoutKeeper links the elements holding a layout from newest to oldest and forgets the oldest
 * beyond its capacity. An element and its keeper point to each other, so the destructor of either
 * undoes the link.
 */
#include "platform/led/multirowpartitionmarker.h"

#include "platform/led/updateinfo.h"

#include <QTextLayout>

#include <algorithm>
#include <utility>

MultiRowPartitionMarker::MultiRowPartitionMarker() = default;

MultiRowPartitionMarker::~MultiRowPartitionMarker() {
    if (fKept != nullptr) {
        fKept->keeper->Forget(this);
    }
}

std::optional<MultiRowPartitionMarker::Edit> MultiRowPartitionMarker::TakeEdit() {
    if (fChunks == nullptr) {
        return std::nullopt;
    }
    return std::exchange(fChunks->edit, std::nullopt);
}

MultiRowPartitionMarker::Chunks& MultiRowPartitionMarker::GetChunks() {
    if (fChunks == nullptr) {
        fChunks = std::make_unique<Chunks>();
    }
    return *fChunks;
}

void MultiRowPartitionMarker::ClearPieces() {
    if (fChunks != nullptr) {
        fChunks->pieces.clear();
    }
}

void MultiRowPartitionMarker::InvalidateCache() {
    if (fChunks != nullptr) {
        // Set aside rather than lost, so that KeepRowsBeforeEdit can bring the edit back if it is
        // called next.
        fChunks->droppedEdit = TakeEdit();
        fChunks->pieces.clear();
    }
    fLaidOut = false;
    if (fKept != nullptr) {
        fKept->keeper->Forget(this);
    }
}

void MultiRowPartitionMarker::KeepRowsBeforeEdit() {
    if (fChunks == nullptr) {
        return;
    }
    std::optional<Edit>& dropped = fChunks->droppedEdit;
    if (fChunked && dropped) {
        // No row after the change is known to hold: the element may end
        // elsewhere now.
        fChunks->edit = dropped;
        // With a display length of 100 and a delta of 5, the changed stretch is made to reach at
        // least 105.
        fChunks->edit->to =
            std::max(fChunks->edit->to, size_t(int64_t(fDisplayLength) + fChunks->edit->delta));
    }
    dropped.reset();
}

void MultiRowPartitionMarker::DidUpdateText(const UpdateInfo& updateInfo) {
    // Only a chunked element asks where it lies: others are laid out anew.
    if (!fChunked || !(fLaidOut || HasEdit())) {
        InvalidateCache();
        return;
    }
    size_t start = 0;
    size_t end = 0;
    GetRange(&start, &end);
    if (updateInfo.from < start || updateInfo.from + updateInfo.length > end) {
        InvalidateCache();
        return;
    }
    const size_t from = updateInfo.from - start;
    const size_t removed = updateInfo.to - updateInfo.from;
    const int64_t delta = int64_t(updateInfo.length) - int64_t(removed);
    std::optional<Edit>& edit = GetChunks().edit;
    if (!edit) {
        edit = Edit{from, from + updateInfo.length, delta};
    } else {
        // One changed stretch that holds both edits.
        edit->to = size_t(int64_t(std::max(edit->to, from + removed)) + delta);
        edit->from = std::min(edit->from, from);
        edit->delta += delta;
    }
    fLaidOut = false;
    fChunks->pieces.clear();
}

LayoutKeeper::~LayoutKeeper() {
    Clear();
}

void LayoutKeeper::Keep(MultiRowPartitionMarker* element, std::unique_ptr<QTextLayout> layout) {
    if (element->fKept == nullptr) {
        element->fKept = std::make_unique<MultiRowPartitionMarker::KeptLayout>();
    } else {
        // Whichever keeper holds the element gives it up first, so it is in one list at a time.
        element->fKept->keeper->Unlink(element);
    }
    element->fKept->layout = std::move(layout);
    LinkNewest(element);
}

QTextLayout* LayoutKeeper::Use(MultiRowPartitionMarker* element) {
    if (element->fKept == nullptr || element->fKept->keeper != this) {
        return nullptr;
    }
    // Using a layout makes it the newest, so the ones left unused longest go first.
    if (fNewest != element) {
        Unlink(element);
        LinkNewest(element);
    }
    return element->fKept->layout.get();
}

void LayoutKeeper::Forget(MultiRowPartitionMarker* element) {
    if (element->fKept == nullptr || element->fKept->keeper != this) {
        return;
    }
    Unlink(element);
    element->fKept.reset();
}

void LayoutKeeper::Clear() {
    while (fNewest != nullptr) {
        Forget(fNewest);
    }
}

void LayoutKeeper::Unlink(MultiRowPartitionMarker* element) {
    // The neighbours are joined, or the list's ends moved where there is none. Taking B out of A,
    // B, C makes A and C neighbours.
    MultiRowPartitionMarker::KeptLayout& kept = *element->fKept;
    (kept.newer == nullptr ? fNewest : kept.newer->fKept->older) = kept.older;
    (kept.older == nullptr ? fOldest : kept.older->fKept->newer) = kept.newer;
    kept.newer = kept.older = nullptr;
    kept.keeper = nullptr;
    --fCount;
}

void LayoutKeeper::LinkNewest(MultiRowPartitionMarker* element) {
    MultiRowPartitionMarker::KeptLayout& kept = *element->fKept;
    kept.keeper = this;
    kept.older = fNewest;
    kept.newer = nullptr;
    (fNewest == nullptr ? fOldest : fNewest->fKept->newer) = element;
    fNewest = element;
    ++fCount;
    // With a capacity of 0 this forgets the element just linked too, so its fKept may be gone on
    // return.
    while (fCount > fCapacity && fOldest != nullptr) {
        Forget(fOldest);
    }
}
